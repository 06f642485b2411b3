// The two ways the program reads an answer. Both flush the output tied to
// their input (the console's) before they wait for input, not when the answer
// is already at hand.
#pragma once

#include <iosfwd>
#include <string>

// Reads one line into `field`: everything up to the next line feed, which is
// consumed and not stored, less a carriage return just before it. At the end
// of input `field` becomes empty and the result is false.
bool readLineAnswer(std::istream& in, std::string& field);

// Makes every reader take `in` as redirected input, never typed, and its
// lines as text in the fallback code page (ansiTextAsUtf8) when `fallback`,
// as they are (UTF-8) when not.
void readLinesRedirected(std::istream& in, bool fallback);

// Reads all of the input `in` (a file or a pipe) and decodes it once into
// UTF-8 `text` (decodeWholeInput). False, with one line saying why, when it is
// not readable.
bool readWholeInput(std::istream& in, std::string& text, std::string& reason);

// Reads one whole-line integer answer: skips white space and blank lines, reads
// an optional sign and decimal digits, and discards the rest of that line.
// `field` is left as it was when the answer is not a 32-bit decimal integer.
// The result is false only when input ended before any answer.
bool readNumberAnswer(std::istream& in, int& field);

// What readCountAnswer found.
enum CountAnswer { kCountRead, kNotACount, kCountTooLarge, kCountMissing };

// Reads the number of cards: skips blank lines, then takes one line that must
// begin with an optional sign and decimal digits, after white space; what
// follows them after white space ("2 cards") is dropped. kCountTooLarge when
// the digits, without a minus, do not fit in 32 bits. On kNotACount and
// kCountTooLarge `line` holds that answer and `field` is left as it was;
// kCountMissing when input ended before any answer.
CountAnswer readCountAnswer(std::istream& in, int& field, std::string& line);
