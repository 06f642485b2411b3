#include "dialogue/answers.h"

#include <cctype>
#include <istream>
#include <limits>
#include <ostream>

// Reads one line of input, the prompt on the screen first when it must wait.
// Speed: no flush when the answer is already at hand, as piped answers are.
static bool getAnswerLine(std::istream& in, std::string& line) {
    std::ostream* const tied = in.tie();
    if (tied == nullptr || in.rdbuf() == nullptr || in.rdbuf()->in_avail() <= 0) {
        return static_cast<bool>(std::getline(in, line));
    }
    in.tie(nullptr);
    const bool got = static_cast<bool>(std::getline(in, line));
    in.tie(tied);
    return got;
}

bool readLineAnswer(std::istream& in, std::string& field) {
    field.clear();
    if (!getAnswerLine(in, field)) {
        return false;
    }
    // An answer file saved on Windows and read here ends its lines in CR LF.
    if (!field.empty() && field.back() == '\r') {
        field.pop_back();
    }
    return true;
}

bool readFirstLineAnswer(std::istream& in, std::string& field) {
    const bool got = readLineAnswer(in, field);
    // The mark says how the file is encoded; it is no part of what was typed.
    if (field.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        field.erase(0, 3);
    }
    return got;
}

// Parses an optional sign and decimal digits that fit in 32 bits.
static bool parseInteger(const std::string& text, std::size_t pos, int& value) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate as a negative number so that the most negative value fits.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long magnitude = 0;
    std::size_t digits = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > limit) {
            return false;
        }
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

bool readNumberAnswer(std::istream& in, int& field) {
    std::string line;
    while (getAnswerLine(in, line)) {
        std::size_t pos = 0;
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) {
            ++pos;
        }
        // A blank line is skipped like any other white space before the answer.
        if (pos == line.size()) {
            continue;
        }
        parseInteger(line, pos, field);
        return true;
    }
    return false;
}
