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

// Reads the first answer of a run as readLineAnswer does, less a UTF-8
// byte-order mark at its start (an answer file saved as "UTF-8 with BOM").
bool readFirstLineAnswer(std::istream& in, std::string& field);

// Reads one whole-line integer answer: skips white space and blank lines, reads
// an optional sign and decimal digits, and discards the rest of that line.
// `field` is left as it was when the answer is not a 32-bit decimal integer.
// The result is false only when input ended before any answer.
bool readNumberAnswer(std::istream& in, int& field);
