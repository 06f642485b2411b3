/*
 * Isolates tests from the machine and from each other, and converts or builds text to compare
 * with. The locale is fixed during static initialisation; SetUp then records HOME and the working
 * folder before changing them, and TearDown restores both before deleting the folder. The text
 * helpers keep no state and work on bytes.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>

#include "makeset/page.h"

namespace fs = std::filesystem;

// Every test runs in one locale, whatever the machine's: the user's
// languages, and the code page that text which is not UTF-8 is read in,
// follow it. Set before any test starts.
static const bool kOneLocale = [] {
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LC_MESSAGES");
    // gettext consults LANGUAGE ahead of LC_ALL, so setting LC_ALL alone would not settle the
    // language.
    unsetenv("LANGUAGE");
    return true;
}();

void TempFolderTest::SetUp() {
    ASSERT_TRUE(kOneLocale);
    std::string pattern = (fs::temp_directory_path() / "quorvane-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` is the real path
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    const char* home = std::getenv("HOME");
    // Kept apart from the value, so that TearDown can tell an unset HOME from an empty one.
    hadhome_ = home != nullptr;
    savedhome_ = hadhome_ ? home : "";
    savedcwd_ = fs::current_path().string();
    setenv("HOME", folder_.c_str(), 1);
    fs::current_path(folder_);
}

void TempFolderTest::TearDown() {
    fs::current_path(savedcwd_);
    if (hadhome_) {
        setenv("HOME", savedhome_.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    std::error_code ec;
    // A test may have taken its folder's permissions away, and removing the entries needs them.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
}

std::string withCarriageReturns(const std::string& text) {
    std::string stored;
    for (const char c : text) {
        if (c == '\n') {
            stored += '\r';
        }
        stored += c;
    }
    return stored;
}

std::string withLineFeeds(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the carriage return directly before a line feed goes: "a\r\r\n" becomes "a\r\n",
        // and a lone one stays.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            plain += text[i];
        }
    }
    return plain;
}

std::string lineEnds(const std::string& text) {
    std::size_t withreturn = 0;
    std::size_t all = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++all;
            withreturn += i > 0 && text[i - 1] == '\r' ? 1 : 0;
        }
    }
    // "a\r\nb\n" counts one of two, so "mixed"; with no line feeds both counts are 0, hence the
    // inner test for "none".
    return withreturn == all ? (all > 0 ? "CR LF" : "none") : withreturn == 0 ? "LF" : "mixed";
}

std::string percentDecoded(const std::string& link) {
    std::string name;
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (link[i] == '%' && i + 2 < link.size()) {
            // "%20" gives 32, a space. A '%' with fewer than two characters after it is copied as
            // it stands.
            name += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            name += link[i];
        }
    }
    return name;
}

void appendUtf8(std::string& text, char32_t codepoint) {
    if (codepoint < 0x80) {
        text += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        // The lead byte takes the top bits and each later byte six more: U+20AC becomes E2 82 AC.
        text += static_cast<char>(0xC0 | (codepoint >> 6));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codepoint >> 12));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codepoint >> 18));
        text += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

std::string expectedPage(const std::string& linkset, int card, char side, const std::string& text) {
    const std::string n = std::to_string(card);
    // Card 3, side 'a', gets 3sideb.html, 2sidea.html and 4sidea.html; neighbours are linked by
    // side a from either side.
    return renderCardPage(linkset + n + (side == 'a' ? "sideb.html" : "sidea.html"), text,
                          linkset + std::to_string(card - 1) + "sidea.html",
                          linkset + std::to_string(card + 1) + "sidea.html");
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes past the whole match, so "aaa" holds "aa" once. `part` must not be empty,
    // since its size moves the search on.
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}
