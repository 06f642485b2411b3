/*
 * Supplies the set names that the property tests feed to the name check and the folder script: a
 * fixed list, a seeded random generator and a converter for names typed in code page 437. Nothing
 * here filters names, so a caller must put each one through the name check before expecting a
 * folder from it. The generator's single-byte names are not UTF-8 until the converter has mapped
 * them through the table below. No state is kept between calls, so equal arguments give equal
 * names.
 */
#include "set_names.h"

#include <random>

#include "test_support.h"

std::vector<std::string> trickySetNames() {
    // A \x escape takes in every hex digit after it, so a letter from a to f or a digit right
    // behind one would be read as part of the byte; "K\xc3\xbcnste" works because n is no hex
    // digit.
    return {"&",
            "&&",
            "a&b",
            "a && b",
            "x & mkdir pwned",
            "%",
            "%%",
            "100%",
            "%PATH%",
            "%%PATH%%",
            "%1",
            "%*",
            "%~dp0",
            "a%b%c",
            "!",
            "!PATH!",
            "!x!y",
            "^",
            "^^",
            "a^",
            "^&",
            "(",
            ")",
            "(a)",
            "a)b",
            "((",
            " x",
            "  two  spaces",
            "x ",
            "x.",
            "x..",
            ".x",
            "..x",
            "echo",
            "on",
            "off",
            "ECHO is on.",
            "@",
            "@echo off",
            ":label",
            "::",
            "rem",
            "rem x",
            ";",
            ",",
            "=",
            "a;b,c=d",
            "`",
            "'",
            "~",
            "~1",
            "[a]",
            "{b}",
            "$",
            "#",
            "+",
            "-",
            "CONSOLE",
            "COM10",
            "CONIN$",
            "CONOUT$",
            "CLOCK$",
            "x.con",
            "con.",
            "con ",
            "tempbatch",
            "tempbatch.bat",
            "cd",
            "MKDIR",
            "xcopy",
            "pause",
            "DONE!",
            "K\xc3\xbcnste",
            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
            "emoji \xf0\x9f\x98\x80",
            "e\xcc\x81",
            "\xe2\x80\x8b",
            "\xc2\xa0"};
}

// Characters beyond ASCII for UTF-8 names: two, three and four bytes long,
// a combining accent and a no-break space among them.
static const char* const kUtf8Characters[] = {
    "\xc3\xa9",     "\xc3\xbc",     "\xc3\x9f",         "\xc3\xb1",
    "\xce\xa9",     "\xd0\xb6",     "\xd8\xa7",         "\xcc\x81",
    "\xc2\xa0",     "\xe2\x82\xac", "\xe4\xb8\xad",     "\xe6\x96\x87",
    "\xe2\x80\x8b", "\xef\xbc\x86", "\xf0\x9f\x98\x80", "\xf0\x9d\x84\x9e"};

// The characters the command interpreter reads in a special way, and the space.
static const char kSpecials[] = " &%^()!";

// A larger `count` with the same seed only adds names at the end. Each choice uses up one random
// number in either mode, so both modes give names of the same lengths with the same ASCII
// characters in the same places; adding or reordering a pick changes the names that follow.
std::vector<std::string> generatedSetNames(std::size_t count, std::uint32_t seed, Typed typed) {
    // The Mersenne Twister's output is the same everywhere; only its raw
    // numbers are used, so the names are too.
    std::mt19937 random(seed);
    // Gives 0 to choices - 1; `choices` must not be zero.
    const auto pick = [&random](std::size_t choices) {
        return static_cast<std::size_t>(random() % choices);
    };
    std::vector<std::string> names;
    names.reserve(count);
    while (names.size() < count) {
        std::string name;
        // Length counts characters, not bytes: 24 four-byte characters make a name of 96 bytes.
        for (std::size_t length = 1 + pick(24); length > 0; --length) {
            // Out of 100, 35 go to the specials, 50 to printable ASCII and 15 to non-ASCII.
            const std::size_t kind = pick(100);
            if (kind < 35) {
                // The - 1 leaves out the literal's closing null byte, which would otherwise end up
                // inside names.
                name += kSpecials[pick(sizeof kSpecials - 1)];
            } else if (kind < 85) {
                // Space (32) to tilde (126), so the specials can come up here too.
                name += static_cast<char>(' ' + pick(95));
            } else if (typed == Typed::utf8) {
                name += kUtf8Characters[pick(std::size(kUtf8Characters))];
            } else {
                name += static_cast<char>(0x80 + pick(128));
            }
        }
        names.push_back(name);
    }
    return names;
}

// The characters of code page 437's bytes 0x80 to 0xFF.
static const char32_t kCodepage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::string codepage437ToUtf8(const std::string& name) {
    std::string text;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below as
        // ASCII. Byte 0x81 becomes index 1, U+00FC, written as C3 BC.
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(text, byte < 0x80 ? byte : kCodepage437[byte - 0x80]);
    }
    return text;
}
