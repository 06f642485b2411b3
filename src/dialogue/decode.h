// Answers read from a file or a pipe: their encoding decided once for the
// whole input, never line by line.
#pragma once

#include <string>

// Decodes all of `bytes` into UTF-8 `text`: a byte-order mark says UTF-8,
// UTF-16 LE or UTF-16 BE (the mark is dropped); without one, bytes that are
// well-formed UTF-8 as a whole are UTF-8, and any others are read in the
// fallback code page (ansiTextAsUtf8). False, with one line that names the
// problem and its line number in `reason`, when the bytes are not valid in
// their mark's encoding or hold a NUL.
bool decodeWholeInput(const std::string& bytes, std::string& text, std::string& reason);
