#include "front/answers.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <limits>
#include <ostream>

#include "platform/platform.h"
#include "text/decode.h"

// Where a stream keeps how its lines are read: 0 when nobody has said (the
// platform is asked whether they are typed), else redirected lines in UTF-8
// (kRedirectedUtf8) or in the fallback code page (kRedirectedFallback).
static const int kLinesRead = std::ios_base::xalloc();
static const long kRedirectedUtf8 = 1;
static const long kRedirectedFallback = 2;

void readLinesRedirected(std::istream& in, bool fallback) {
    in.iword(kLinesRead) = fallback ? kRedirectedFallback : kRedirectedUtf8;
}

// Reads one line of input, the prompt on the screen first when it must wait,
// in UTF-8.
// Speed: no flush when the answer is already at hand, as piped answers are.
static bool getAnswerLine(std::istream& in, std::string& line) {
    std::ostream* const tied = in.tie();
    // Speed: input said to be redirected is not asked again, answer by
    // answer, whether it is a console.
    const long how = in.iword(kLinesRead);
    if (how == 0 && readsFromConsole(in)) {
        if (tied != nullptr) {
            tied->flush();
        }
        return readConsoleLine(in, line);
    }
    bool got = false;
    if (tied == nullptr || in.rdbuf() == nullptr || in.rdbuf()->in_avail() <= 0) {
        got = static_cast<bool>(std::getline(in, line));
    } else {
        in.tie(nullptr);
        got = static_cast<bool>(std::getline(in, line));
        in.tie(tied);
    }
    if (got && how == kRedirectedFallback) {
        line = ansiTextAsUtf8(line);
    }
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

bool readWholeInput(std::istream& in, std::string& text, std::string& reason) {
    std::string bytes;
    if (in.rdbuf() != nullptr) {
        char chunk[1 << 16];
        for (std::streamsize got; (got = in.rdbuf()->sgetn(chunk, sizeof chunk)) > 0;) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
    }
    return decodeWholeInput(bytes, text, reason);
}

// Parses an optional sign and decimal digits that fit in 32 bits from `pos`
// on, leaving `pos` after the last digit.
static bool parseInteger(const std::string& text, std::size_t& pos, int& value) {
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

CountAnswer readCountAnswer(std::istream& in, int& field, std::string& line) {
    while (getAnswerLine(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)); };
        std::size_t pos = 0;
        while (pos < line.size() && space(line[pos])) {
            ++pos;
        }
        if (pos == line.size()) {
            continue;
        }
        int count = 0;
        const std::size_t start = pos;
        if (!parseInteger(line, pos, count)) {
            // Digits alone that do not fit are a count all the same: one too large.
            const bool positive = line[start] != '-';
            const std::size_t first = start + (line[start] == '+' ? 1 : 0);
            const std::size_t end =
                std::min(line.find_first_not_of("0123456789", first), line.size());
            return positive && end > first && (end == line.size() || space(line[end]))
                       ? kCountTooLarge
                       : kNotACount;
        }
        // A word may follow the count ("2 cards"), and is dropped; "0x10" is
        // no count that was meant.
        if (pos != line.size() && !space(line[pos])) {
            return kNotACount;
        }
        field = count;
        return kCountRead;
    }
    line.clear();
    return kCountMissing;
}
