// Set names for the property tests, made from a fixed seed so that a name
// that fails comes back on every run, and the hand-picked names that the
// command interpreter reads in a special way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a generated name carries characters beyond ASCII.
enum class Typed {
    utf8,         // as a UTF-8 terminal sends them
    codepage437,  // as single bytes of code page 437, as a Windows console sends them
};

// The hand-picked names: every special character of the command interpreter
// alone and in company, percent and exclamation references, echo's own
// words, dots and spaces at either end, and device names with more after them.
std::vector<std::string> trickySetNames();

// `count` names of 1 to 24 characters from the seed `seed`: printable ASCII,
// with the space and & % ^ ( ) ! more often than the rest, and non-ASCII
// characters typed as `typed` says. Names may repeat and may be refused.
std::vector<std::string> generatedSetNames(std::size_t count, std::uint32_t seed, Typed typed);

// `name` as Windows reads it from a console in code page 437, in UTF-8: bytes
// below 0x80 stay as they are, every other byte becomes its character.
std::string codepage437ToUtf8(const std::string& name);
