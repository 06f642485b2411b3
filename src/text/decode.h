// Answers read from a file or a pipe: their encoding decided once for the
// whole input, never line by line.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// Appends the UTF-8 form of the code point `codepoint` to `text`.
void appendUtf8(char32_t codepoint, std::string& text);

// Decodes all of `bytes` into UTF-8 `text`: a byte-order mark says UTF-8,
// UTF-16 LE or UTF-16 BE (the mark is dropped); without one, bytes that are
// well-formed UTF-8 as a whole are UTF-8, and any others are read in the
// fallback code page (ansiTextAsUtf8). False, with one line that names the
// problem and its line number in `reason`, when the bytes are not valid in
// their mark's encoding or hold a NUL.
bool decodeWholeInput(const std::string& bytes, std::string& text, std::string& reason);

// What a line that tells of a fault in the answers names them by, after the
// line's number ("Line 3 of the answers holds a NUL character.").
extern const char kOfTheAnswers[];

// How the lines of an input are to be read, as decodeWholeInput decides it.
// A sheet's scan (scanSheetLines) may find UTF-16 without a mark, and UTF-8
// with some lines in the fallback code page.
enum LineEncoding {
    kLinesUtf8,
    kLinesUtf8Marked,
    kLinesFallback,
    kLinesUtf16,
    kLinesUtf16LeUnmarked,
    kLinesUtf16BeUnmarked,
    kLinesMixed,
    kLinesMixedMarked,
};

// Decides the encoding of all of `in` as decodeWholeInput does, reading it
// line by line without holding it (a line feed is never part of a character
// in UTF-8 or a code page), and leaves `in` at its end. UTF-16 (by its mark)
// is told at once, unread. False, with the line decodeWholeInput would give,
// the input named by `whose` after the line's number (kOfTheAnswers, say),
// when the input is not valid in its mark's encoding or holds a NUL.
bool scanInputLines(std::istream& in, LineEncoding& encoding, const std::string& whose,
                    std::string& reason);

// The lines of a sheet that are not UTF-8 when the rest is.
struct FallbackLines {
    std::size_t count = 0;             // how many there are
    std::size_t first[3] = {0, 0, 0};  // the numbers of the first three, 0 past `count`
};

// Decides the encoding of a sheet as scanInputLines does an input's, but:
// UTF-16 without a mark is known by its zero bytes (kLinesUtf16LeUnmarked,
// kLinesUtf16BeUnmarked), and when lines that are well-formed UTF-8 beyond
// ASCII stand with lines that are not, the file is UTF-8 but for those
// (kLinesMixed, or kLinesMixedMarked after a mark), which `fallback` names.
bool scanSheetLines(std::istream& in, LineEncoding& encoding, FallbackLines& fallback,
                    std::string& reason);

// Where a reading of an input piece by piece, in the encoding scanInputLines
// decided for it, stands.
struct InputPieces {
    LineEncoding encoding = kLinesUtf8;
    bool started = false;               // the byte-order mark is passed
    bool little = false;                // UTF-16 is little-endian
    std::string pending;                // bytes read and not yet decoded
    std::size_t line = 1;               // the line of the first pending byte
    std::size_t nulline = 0;            // the line of the first NUL found, or 0
    std::string whose = kOfTheAnswers;  // what a line that tells of a fault names the input by
};

// Reads the next piece of `in`, from its start (its byte-order mark) on, as
// `pieces.encoding` says, and appends it to `text` in UTF-8, as
// decodeWholeInput would decode it; a piece in the fallback code page ends at
// a line end; in a mixed encoding too, each line of it UTF-8 or, when it is
// not, read in the fallback code page. False when nothing is left, then with decodeWholeInput's
// line in `reason` when UTF-16 proved not valid or held a NUL (other encodings are checked by
// scanInputLines).
bool readInputPiece(std::istream& in, InputPieces& pieces, std::string& text, std::string& reason);

// The first word of `text` (UTF-8) that is written as no language writes it,
// as text read in a code page other than its own comes out ("Ñîáàêà" for
// "Собака" in Windows-1251 read as 1252): letters of two scripts in one word,
// a sign of a code page's upper half between two letters ("¿ó³w"), four
// letters or more all Latin past ASCII, or the Icelandic þ and ð where the
// user's language `language` (a primary subtag, "de") is neither Icelandic
// nor Faroese. Empty when there is none.
std::string implausibleWord(const std::string& text, const std::string& language);
