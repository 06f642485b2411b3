/*
 * Checks the text that formatCellNumber gives for pairs of number and format code, mostly through
 * one table that runs in the 1900 date system. Separate tests cover the 1904 system and the codes
 * from builtinNumberFormat, which are fed back into formatCellNumber to check the two together.
 */
#include "text/cellformat.h"

#include <gtest/gtest.h>

namespace {

// To cover another format, add a row; the loop needs no change.
struct Case {
    double value;
    const char* code;
    const char* shown;
};

// A number as a spreadsheet shows it in its cell's format.
TEST(CellFormatTest, ShowsNumbersInTheirFormat) {
    // Signs beyond ASCII are spelled as UTF-8 bytes. The ruble row's text is split in two because
    // a hex escape takes in every hex digit after it, so \xA0 followed directly by 234 would be
    // read as one number.
    const Case cases[] = {
        {7, "General", "7"},
        {1.5, "General", "1.5"},
        {0.1 + 0.2, "General", "0.3"},
        {-2.25, "General", "-2.25"},
        {123456789012.0, "General", "1.23457E+11"},
        {7, "000", "007"},
        {1.5, "0.00", "1.50"},
        {1.005, "0.0", "1.0"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0", "-1,235"},
        {0.256, "0%", "26%"},
        {0.256, "0.00%", "25.60%"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.00012, "0.0E+00", "1.2E-04"},
        {10, "#,##0.00\\ [$\xE2\x82\xAC-407]", "10,00 \xE2\x82\xAC"},
        {1234.5, "#,##0.00 [$\xE2\x82\xAC-407];-#,##0.00 [$\xE2\x82\xAC-407]",
         "1.234,50 \xE2\x82\xAC"},
        {-10, "#,##0.00 [$\xE2\x82\xAC-407];-#,##0.00 [$\xE2\x82\xAC-407]", "-10,00 \xE2\x82\xAC"},
        {10, "[$$-409]#,##0.00", "$10.00"},
        {-10, "[$$-409]#,##0.00;[RED]-[$$-409]#,##0.00", "-$10.00"},
        {3, "\"USD \"0", "USD 3"},
        {1234.5, "#,##0.00 [$\xE2\x82\xBD-419]",
         "1\xC2\xA0"
         "234,50 \xE2\x82\xBD"},
        {0, "0.00;-0.00;\"nil\"", "nil"},
        {-0.001, "0.00", "0.00"},
        {5, "@", "5"},
        // Dates and times: day 45292 is 2024-01-01; 0.75 is 18:00.
        {45292, "m/d/yyyy", "1/1/2024"},
        {45292, "yyyy-mm-dd", "2024-01-01"},
        {45292, "DD.MM.YY", "01.01.24"},
        {45322, "d-mmm-yy", "31-Jan-24"},
        {45352, "dddd, mmmm d, yyyy", "Friday, March 1, 2024"},
        {45292.75, "h:mm AM/PM", "6:00 PM"},
        {45292.75, "hh:mm:ss", "18:00:00"},
        {45292.5 + 90.0 / 86400, "m/d/yyyy h:mm", "1/1/2024 12:01"},
        {1.5, "[h]:mm", "36:00"},
        {60, "yyyy-mm-dd", "1900-02-28"},
        {1, "yyyy-mm-dd", "1900-01-01"},
    };
    for (const Case& c : cases) {
        // A failed row does not stop the loop, so the value and code are added to the message to
        // tell which row it was.
        EXPECT_EQ(formatCellNumber(c.value, c.code, false), c.shown) << c.value << " in " << c.code;
    }
}

// Workbooks that count days from 1904 show the same day four years later
// in serial numbers.
TEST(CellFormatTest, Dates1904) {
    // Serial 0 is the first day of this system, without the shift that early days get in the 1900
    // system.
    EXPECT_EQ(formatCellNumber(0, "yyyy-mm-dd", true), "1904-01-01");
    // The two systems start 1462 days apart (25569 - 24107), so the same day has a serial smaller
    // by that much.
    EXPECT_EQ(formatCellNumber(45292 - 1462, "yyyy-mm-dd", true), "2024-01-01");
}

// The built-in formats an .xlsx names by number.
TEST(CellFormatTest, BuiltinFormats) {
    EXPECT_EQ(formatCellNumber(0.5, builtinNumberFormat(9), false), "50%");
    EXPECT_EQ(formatCellNumber(45292, builtinNumberFormat(14), false), "1/1/2024");
    EXPECT_EQ(formatCellNumber(1234.5, builtinNumberFormat(4), false), "1,234.50");
    EXPECT_EQ(builtinNumberFormat(49), "@");
    // An id outside the built-in list gives an empty code.
    EXPECT_EQ(builtinNumberFormat(164), "");
}

}  // namespace
