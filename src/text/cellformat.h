// A workbook cell's number as the spreadsheet shows it: in the cell's
// number format (its format code), for the formats teachers use: general,
// fixed decimals, thousands, percentages, scientific, currency and other
// text around the number, dates and times.
#pragma once

#include <string>

// The format code of the built-in number format `id` of an .xlsx workbook,
// or empty when it is not one of them.
std::string builtinNumberFormat(int id);

// `value` as the format code `code` shows it (a date's serial number
// counted from 1900, or from 1904 when `from1904`).
std::string formatCellNumber(double value, const std::string& code, bool from1904);
