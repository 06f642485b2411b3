// Text: card text as a page holds it, and a message told in several lines.
#pragma once

#include <string>

// `utf8` with every well-formed non-ASCII UTF-8 sequence written as a decimal
// numeric character reference (ü becomes &#252;), so that a page read in any
// character set shows it. ASCII, markup included, and bytes that are not part
// of a well-formed sequence are kept byte for byte.
std::string utf8ToCharacterReferences(const std::string& utf8);

// True when every byte of `text` is ASCII.
bool isAscii(const std::string& text);

// `text` as markup holds it: & < > and " written as references, every other
// byte kept.
std::string markupEscaped(const std::string& text);

// `text` (UTF-8) as a page shows it: & < > and " written as references, and
// every character beyond ASCII as utf8ToCharacterReferences writes it.
std::string pageShownText(const std::string& text);

// Adds `line` to the message `lines`, on a line of its own after any it
// holds; an empty `line` adds nothing.
void addLine(std::string& lines, const std::string& line);
