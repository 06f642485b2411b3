/*
 * Turns a cell's number into the text that a spreadsheet displays for it, guided by a format code.
 * formatCellNumber splits the code at its semicolons, picks one section by the number's sign, and
 * has readSection parse that into a Section. From there the number takes one of three ways:
 * generalNumber, showDate with the section's tokens, or showNumber with its digit counts and
 * signs. Nothing is kept between calls, but within readSection the question of date or number must
 * be settled first, since it decides where literal text is stored. builtinNumberFormat stands
 * apart and supplies codes for formats known only by their number.
 */
#include "text/cellformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// An id that is not listed yields an empty code rather than an error. Passed on to
// formatCellNumber, that empty code becomes one empty section, which readSection takes as the
// general format, so the number still shows.
std::string builtinNumberFormat(int id) {
    switch (id) {
        case 0:
            return "General";
        case 1:
            return "0";
        case 2:
            return "0.00";
        case 3:
            return "#,##0";
        case 4:
            return "#,##0.00";
        case 9:
            return "0%";
        case 10:
            return "0.00%";
        case 11:
            return "0.00E+00";
        case 12:
            return "# ?/?";
        case 13:
            return "# ?\?/?\?";
        case 14:
            return "m/d/yyyy";
        case 15:
            return "d-mmm-yy";
        case 16:
            return "d-mmm";
        case 17:
            return "mmm-yy";
        case 18:
            return "h:mm AM/PM";
        case 19:
            return "h:mm:ss AM/PM";
        case 20:
            return "h:mm";
        case 21:
            return "h:mm:ss";
        case 22:
            return "m/d/yyyy h:mm";
        case 37:
            return "#,##0 ;(#,##0)";
        case 38:
            return "#,##0 ;[Red](#,##0)";
        case 39:
            return "#,##0.00;(#,##0.00)";
        case 40:
            return "#,##0.00;[Red](#,##0.00)";
        case 45:
            return "mm:ss";
        case 46:
            return "[h]:mm:ss";
        case 47:
            return "mmss.0";
        case 48:
            return "##0.0E+0";
        case 49:
            return "@";
        default:
            return "";
    }
}

// `value` as the general format shows it: at most 11 significant digits, no
// trailing zeros, and scientific notation only for very large or small numbers.
static std::string generalNumber(double value) {
    // Zero must leave here: its magnitude is below 1e-9, so it would otherwise be shown with an
    // exponent. Negative zero compares equal too and loses its sign.
    if (value == 0) {
        return "0";
    }
    char text[40];
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e11 || magnitude < 1e-9) {
        // Six significant digits, so 123456789012 becomes 1.23457E+11.
        std::snprintf(text, sizeof text, "%.5E", value);
        std::string shown = text;
        // 1.50000E+12 as 1.5E+12.
        const std::size_t e = shown.find('E');
        std::size_t last = e;
        // Only the digits before the E are trimmed, never the exponent's own zeros. The loop stops
        // at the point at the latest, and the next step drops a point left bare: 2.00000E+12 goes
        // through 2. to 2E+12.
        while (last > 0 && shown[last - 1] == '0') {
            --last;
        }
        if (last > 0 && shown[last - 1] == '.') {
            --last;
        }
        return shown.substr(0, last) + shown.substr(e);
    }
    // Ten significant digits hide the noise of binary fractions, and %g drops trailing zeros by
    // itself: 0.1 + 0.2 comes out as 0.3.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// How a locale code ([$-407], the low bits naming the language) parts a
// number: its decimal sign and its thousands' sign.
struct NumberSigns {
    // These defaults also serve every language that signsOfLocale does not list, and sections
    // without a locale code.
    std::string decimal = ".";
    std::string thousands = ",";
};

// The signs of the language of the locale code `hex` (its low ten bits).
static NumberSigns signsOfLocale(const std::string& hex) {
    NumberSigns signs;
    unsigned long code = 0;
    for (const char c : hex) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        // A character that is no hex digit gives the default signs instead of a partly read code.
        // The bound is tested before multiplying: a code of at most 0xFFFFFF times 16 plus 15
        // still fits in 32 bits, so long inputs cannot overflow.
        if (digit < 0 || code > 0xFFFFFF) {
            return signs;
        }
        code = code * 16 + static_cast<unsigned long>(digit);
    }
    // The bits above the low ten tell regions of one language apart and are ignored: 0x407 & 0x3FF
    // is 0x07, and 0x807 gives 0x07 as well, so both part numbers the German way.
    switch (code & 0x3FF) {
        case 0x07:  // German
        case 0x0A:  // Spanish
        case 0x10:  // Italian
        case 0x13:  // Dutch
        case 0x16:  // Portuguese
        case 0x1F:  // Turkish
        case 0x03:  // Catalan
        case 0x06:  // Danish
            signs.decimal = ",";
            signs.thousands = ".";
            break;
        case 0x0C:  // French
        case 0x19:  // Russian
        case 0x15:  // Polish
        case 0x05:  // Czech
        case 0x1D:  // Swedish
        case 0x14:  // Norwegian
        case 0x0B:  // Finnish
        case 0x22:  // Ukrainian
            signs.decimal = ",";
            // A no-break space in UTF-8. It is two bytes long, which is why the thousands' sign is
            // a string and not a char.
            signs.thousands = "\xC2\xA0";
            break;
        default:
            break;
    }
    return signs;
}

// One section of a format code, read into what shows the number.
struct Section {
    std::string before;               // the text before the number
    std::string after;                // the text after it
    int integers = 0;                 // the integer digits always shown ('0')
    int decimals = 0;                 // the decimal places
    bool thousands = false;           // the integer part is grouped by thousands
    bool percent = false;             // shown as a percentage
    bool scientific = false;          // shown with an exponent
    int exponentdigits = 0;           // the exponent's least digits
    // Set by readSection's first pass; when it is true, literal text goes into the tokens, and
    // `before` and `after` stay empty.
    bool date = false;                // a date or time: `tokens` show it
    std::vector<std::string> tokens;  // a date's parts and text, in order
    bool text = false;                // the section is '@' alone, the cell's text
    bool general = false;             // the general format
    NumberSigns signs;                // the decimal and thousands' signs
};

// The sections of `code` parted by ';' outside quotes and brackets.
static std::vector<std::string> sectionsOf(const std::string& code) {
    // Starts with one empty section, so the result is never empty and its first element can be
    // read even for an empty code.
    std::vector<std::string> sections(1);
    bool quoted = false;
    bool bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // An escaped character is copied together with its backslash and not looked at, so \; does
        // not end a section and \" does not open a quotation. The backslash stays because
        // readSection has to interpret it again.
        if (c == '\\' && !quoted && i + 1 < code.size()) {
            sections.back() += code.substr(i, 2);
            ++i;
            continue;
        }
        // Quotes and brackets are only tracked here, not removed; they are copied into the section
        // for readSection to strip.
        quoted = c == '"' ? !quoted : quoted;
        bracket = !quoted && c == '[' ? true : !quoted && c == ']' ? false : bracket;
        if (c == ';' && !quoted && !bracket) {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

// `c` in lower case, for ASCII letters.
static char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads `code`, one section, into `section`.
static void readSection(const std::string& code, Section& section) {
    // Lowering changes no lengths, so a position in `code` is the same position in `lowered`. The
    // steps below rely on that when they search one and cut from the other.
    std::string lowered;
    for (const char c : code) {
        lowered += lower(c);
    }
    if (lowered == "general" || lowered.empty()) {
        section.general = true;
        return;
    }
    // The date's letters, outside quotes and brackets, make it a date.
    bool quoted = false;
    // This pass only finds out whether the section is a date, and has to finish before the parsing
    // below, which reads the same characters differently for dates and numbers. The character
    // after \, _ or * is skipped, so an escaped d makes no date.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = lower(code[i]);
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i);
            const std::string inside =
                close == std::string::npos ? "" : lowered.substr(i + 1, close - i - 1);
            // [h], [mm], [ss]: elapsed time.
            if (!inside.empty() && inside.find_first_not_of("hms") == std::string::npos) {
                section.date = true;
            }
            // Jumps over the whole bracket, so that the d in [Red] is not taken for a day. Without
            // a closing bracket the rest of the code counts as inside it.
            i = close == std::string::npos ? code.size() : close;
        } else if (!quoted && (c == 'y' || c == 'd' || c == 'h' || c == 's' || c == 'm')) {
            section.date = true;
        }
    }
    // Literal text goes to `before` until the first digit placeholder, which turns this pointer to
    // `after`. In "USD "0 the quoted text therefore lands in front of the number.
    std::string* text = &section.before;
    bool seennumber = false;
    bool indecimals = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // Each branch below either records a property of the section or leaves text here, which
        // the end of the loop stores in one place. Branches that consume several characters leave
        // `i` on the last one, because the loop still steps past it.
        std::string literal;
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            literal =
                code.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? code.size() : close;
        } else if (c == '\\' && i + 1 < code.size()) {
            literal = code.substr(++i, 1);
        } else if (c == '_' && i + 1 < code.size()) {
            // An underscore asks for a gap as wide as the next character; plain text has no
            // widths, so one space stands for it.
            ++i;
            literal = " ";
        } else if (c == '*' && i + 1 < code.size()) {
            // The character after * would be repeated to fill the cell's width. There is no width
            // here, so it is dropped.
            ++i;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i);
            const std::string inside =
                code.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? code.size() : close;
            // With "$€-407" inside the brackets, the part between $ and the dash is the literal €,
            // and 407 goes to signsOfLocale. In [$-407] the literal is empty and only the signs
            // change. A bracket that matches neither this branch nor the next, such as the color
            // [Red], leaves no trace.
            if (inside.size() > 1 && inside[0] == '$') {
                // [$€-407]: a currency sign, and the locale that parts the number.
                const std::size_t dash = inside.find('-');
                literal =
                    inside.substr(1, dash == std::string::npos ? std::string::npos : dash - 1);
                if (dash != std::string::npos) {
                    section.signs = signsOfLocale(inside.substr(dash + 1));
                }
            } else if (section.date && inside.find_first_not_of("hHmMsS") == std::string::npos) {
                // `i` already stands on the closing bracket, so stepping back by the inside's
                // length finds its start. The token keeps its brackets, which is how showDate
                // tells elapsed hours from the hour of the day.
                section.tokens.push_back("[" + lowered.substr(i - inside.size(), inside.size()) +
                                         "]");
            }
        } else if (section.date) {
            const char l = lower(c);
            if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
                std::size_t run = i;
                while (run < code.size() && lower(code[run]) == l) {
                    ++run;
                }
                // A run of one letter becomes one token, as its length chooses the form shown:
                // yyyy-mm-dd gives yyyy, mm and dd with two dashes as text between them.
                section.tokens.push_back(lowered.substr(i, run - i));
                i = run - 1;
            } else if (lowered.compare(i, 5, "am/pm") == 0) {
                section.tokens.push_back("am/pm");
                i += 4;
            } else if (lowered.compare(i, 3, "a/p") == 0) {
                section.tokens.push_back("a/p");
                i += 2;
            } else {
                literal = std::string(1, c);
            }
        } else if (c == '0' || c == '#' || c == '?') {
            // All three placeholders end the leading text, but before the point only 0 forces a
            // digit to appear: 000 sets `integers` to 3, #,##0 sets it to 1.
            seennumber = true;
            text = &section.after;
            if (indecimals) {
                ++section.decimals;
            } else if (c == '0') {
                ++section.integers;
            }
        } else if (c == '.' && !indecimals && i + 1 < code.size() &&
                   (code[i + 1] == '0' || code[i + 1] == '#' || code[i + 1] == '?')) {
            // Reached only when a placeholder follows the point; a point without one falls through
            // to the literal text.
            indecimals = true;
        } else if (c == ',' && seennumber && !indecimals) {
            section.thousands = true;
        } else if (c == '%') {
            section.percent = true;
            // The sign is stored as text as well as flagged, so it appears on the side of the
            // number where the code has it, while showNumber only multiplies by 100.
            literal = "%";
        } else if ((c == 'E' || c == 'e') && seennumber && i + 1 < code.size() &&
                   (code[i + 1] == '+' || code[i + 1] == '-')) {
            section.scientific = true;
            i += 2;
            while (i < code.size() && (code[i] == '0' || code[i] == '#')) {
                ++section.exponentdigits;
                ++i;
            }
            --i;
        } else if (c == '@') {
            section.text = true;
        } else {
            literal = std::string(1, c);
        }
        if (section.date) {
            if (!literal.empty()) {
                // The leading quote marks the token as text. Without it showDate could not tell a
                // quoted "d" from the day.
                section.tokens.push_back("\"" + literal);
            }
        } else {
            *text += literal;
        }
    }
}

// The date of the serial day `days` counted from 1899-12-30 (or 1904-01-01).
static void dateOfSerial(long days, bool from1904, int& year, int& month, int& day, int& weekday) {
    // Days since 1970-01-01: 1899-12-30 is 25569 days before it; the spreadsheet's
    // day 60, the 29th of February 1900 that never was, is taken as the 28th.
    long unix = from1904 ? days - 24107 : days - 25569;
    // Days 1 to 59 count from 1899-12-31 and need one more day: day 1 becomes 1900-01-01 and day
    // 59 becomes 1900-02-28. Day 60 reaches the 28th without it, and day 61 is March 1. Day 0 is
    // left alone.
    if (!from1904 && days < 60 && days > 0) {
        unix += 1;
    }
    // The remainder lies between -6 and 6, so adding 11 keeps it positive for dates before 1970.
    // Day 0 gives 11 % 7 = 4, and 1970-01-01 was a Thursday.
    weekday = static_cast<int>(((unix % 7) + 11) % 7);  // 0 Sunday
    // Howard Hinnant's days-to-civil.
    long z = unix + 719468;
    // Years are counted from March here, so a leap day comes last in its year. For serial 45292, z
    // is 739191, era 5, doe 8706, yoe 23, doy 306 and mp 10. That makes day 1 of month 1, and as
    // January belongs to the next calendar year, 23 + 2000 + 1 = 2024.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};
// Sunday comes first to match the weekday numbers of dateOfSerial, which index this table
// directly.
static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

// `number` with at least `digits` digits.
static std::string padded(long number, std::size_t digits) {
    // Pads but never cuts: a number with more digits than asked for is shown whole.
    std::string text = std::to_string(number);
    return text.size() < digits ? std::string(digits - text.size(), '0') + text : text;
}

// `value` as the date section shows it.
static std::string showDate(double value, const Section& section, bool from1904) {
    const double whole = std::floor(value);
    // Rounded to whole seconds, because a time stored as a fraction of a day is seldom exact in
    // binary.
    long seconds = std::lround((value - whole) * 86400.0);
    long days = static_cast<long>(whole);
    // Rounding can reach a full day: a fraction of 0.999999 is 86399.9 seconds, which rounds to
    // 86400. It is carried to midnight of the next day, as hour 24 would be shown otherwise.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    int year = 0, month = 0, day = 0, weekday = 0;
    dateOfSerial(days, from1904, year, month, day, weekday);
    const long hour = seconds / 3600;
    const long minute = seconds / 60 % 60;
    const long second = seconds % 60;
    bool twelve = false;
    // The whole list is searched first, because the hour usually stands before the AM/PM that
    // changes how it is written.
    for (const std::string& token : section.tokens) {
        twelve = twelve || token == "am/pm" || token == "a/p";
    }
    std::string shown;
    const std::vector<std::string>& tokens = section.tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // Safe to read, as readSection stores no empty token: each one is a run of letters, an
        // AM/PM mark, a bracketed unit or text behind its quote.
        const char kind = token[0];
        // An m after an hour or before a second is minutes.
        bool minutes = false;
        if (kind == 'm' && token.size() <= 2) {
            // Looks back past literal text to the nearest real token, then ahead in the same way.
            // In h:mm the colon is skipped and h is found, so mm is minutes; in yyyy-mm-dd the
            // neighbors are y and d, so mm is the month.
            for (std::size_t j = i; j > 0; --j) {
                const char k = tokens[j - 1][0];
                if (k == 'h' || k == '[') {
                    minutes = true;
                }
                if (k != '"') {
                    break;
                }
            }
            for (std::size_t j = i + 1; j < tokens.size(); ++j) {
                const char k = tokens[j][0];
                if (k == 's') {
                    minutes = true;
                }
                if (k != '"') {
                    break;
                }
            }
        }
        if (kind == '"') {
            shown += token.substr(1);
        } else if (kind == 'y') {
            shown += token.size() <= 2 ? padded(year % 100, 2) : padded(year, 4);
        } else if (kind == 'm' && minutes) {
            shown += padded(minute, token.size());
        } else if (kind == 'm') {
            shown += token.size() <= 2   ? padded(month, token.size())
                     : token.size() == 3 ? std::string(kMonths[month - 1], 3)
                     : token.size() == 5 ? std::string(kMonths[month - 1], 1)
                                         : std::string(kMonths[month - 1]);
        } else if (kind == 'd') {
            shown += token.size() <= 2   ? padded(day, token.size())
                     : token.size() == 3 ? std::string(kDays[weekday], 3)
                                         : std::string(kDays[weekday]);
        } else if (kind == 'h') {
            // Hours 0 and 12 are both written 12 on a twelve-hour clock, and 18 becomes 6.
            const long h = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            shown += padded(h, token.size());
        } else if (kind == 's') {
            shown += padded(second, token.size());
        } else if (token == "am/pm") {
            shown += hour < 12 ? "AM" : "PM";
        } else if (token == "a/p") {
            shown += hour < 12 ? "A" : "P";
        } else if (kind == '[') {
            const long total = days * 86400 + seconds;
            const char unit = token[1];
            shown += padded(unit == 'h'   ? total / 3600
                            : unit == 'm' ? total / 60
                                          : total,
                            token.size() - 2);
        }
    }
    return shown;
}

// `magnitude` (not negative) as the number section shows it.
static std::string showNumber(double magnitude, const Section& section) {
    if (section.percent) {
        magnitude *= 100;
    }
    int exponent = 0;
    if (section.scientific && magnitude != 0) {
        // The power of ten that leaves one digit before the point: 12345 gives 4 and 1.2345. Zero
        // is kept out above, as it has no logarithm.
        exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        magnitude /= std::pow(10.0, exponent);
        // Rounding may carry to 10.
        if (std::round(magnitude * std::pow(10.0, section.decimals)) >=
            10 * std::pow(10.0, section.decimals)) {
            // With two decimals 9999 is first 9.999 and E+03, which would round to 10.00. Dividing
            // once more gives 0.9999, which rounds to 1.00, with E+04.
            magnitude /= 10;
            ++exponent;
        }
    }
    char text[400];
    // Written out in full, such a number would take more than 300 digits, so it is shown in the
    // general form instead.
    if (magnitude >= 1e300) {
        return generalNumber(magnitude);
    }
    // Halves round away from zero, as a spreadsheet rounds them, on the
    // number as its 15 significant digits give it.
    std::snprintf(text, sizeof text, "%.14e", magnitude);
    const double scale = std::pow(10.0, section.decimals);
    // Adding 0.5 and taking the floor rounds halves up, which is away from zero only because the
    // caller passes a magnitude without its sign. With no decimals 1234.5 becomes 1235.
    magnitude = std::floor(std::strtod(text, nullptr) * scale + 0.5) / scale;
    std::snprintf(text, sizeof text, "%.*f", section.decimals, magnitude);
    std::string fixed = text;
    const std::size_t point = fixed.find('.');
    std::string integer = fixed.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : fixed.substr(point + 1);
    // A format without a 0 before the point shows no leading zero: 0.5 in #.0 is .5.
    if (integer == "0" && section.integers == 0) {
        integer.clear();
    }
    while (integer.size() < static_cast<std::size_t>(section.integers)) {
        integer = "0" + integer;
    }
    if (section.thousands) {
        std::string grouped;
        for (std::size_t i = 0; i < integer.size(); ++i) {
            // Counts the digits still to come, so groups are formed from the right: 1234567 gets
            // its signs before the 2 and the 5. Padding has already been done, so added zeros are
            // grouped too.
            if (i > 0 && (integer.size() - i) % 3 == 0) {
                grouped += section.signs.thousands;
            }
            grouped += integer[i];
        }
        integer = grouped;
    }
    std::string shown = integer + (fraction.empty() ? "" : section.signs.decimal + fraction);
    if (section.scientific) {
        shown += exponent < 0 ? "E-" : "E+";
        shown += padded(std::labs(exponent), static_cast<std::size_t>(section.exponentdigits));
    }
    return shown;
}

// The order of the exits matters: general and text sections leave first, then dates, and only a
// plain number reaches showNumber. That function never sees a sign, so the minus is worked out
// here.
std::string formatCellNumber(double value, const std::string& code, bool from1904) {
    if (!std::isfinite(value)) {
        return generalNumber(value);
    }
    const std::vector<std::string> codes = sectionsOf(code);
    // The first section shows positive numbers (and all, when alone), the
    // second negative ones without their sign, the third zero.
    std::size_t which = 0;
    // With fewer sections than the number calls for, the first one serves. A fourth section is
    // never chosen, since this function is only given numbers.
    if (value < 0 && codes.size() >= 2) {
        which = 1;
    } else if (value == 0 && codes.size() >= 3) {
        which = 2;
    }
    Section section;
    readSection(codes[which], section);
    // A second section writes its own minus or parentheses, so a sign is added only when the first
    // section shows a negative number.
    const bool signed_ = value < 0 && which == 0;
    if (section.general || section.text) {
        const std::string shown = generalNumber(which == 1 ? -value : value);
        return section.before + shown + section.after;
    }
    if (section.date) {
        // Dates before day 0 have no calendar form here and show as plain numbers, so showDate can
        // count on a value that is not negative.
        return value < 0 ? generalNumber(value) : showDate(value, section, from1904);
    }
    std::string shown = showNumber(std::fabs(value), section);
    // A negative number that rounds to zero shows no sign.
    const bool zero = shown.find_first_not_of("0.,\xC2\xA0") == std::string::npos;
    // The sign goes in front of the leading text, not next to the digits: -10 in [$$-409]#,##0.00
    // is -$10.00.
    return (signed_ && !zero ? "-" : "") + section.before + shown + section.after;
}
