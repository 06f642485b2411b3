// Page names as the links of a page hold them.
#pragma once

#include <string>

// `filename` as a relative link that leads to that file: space, " # % & ' < >
// ? and every byte from 0x80 up become %XX (upper-case hex); all other bytes
// stay as they are.
std::string encodeLink(const std::string& filename);
