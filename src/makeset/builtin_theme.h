// The built-in theme: the card slices and the spacer GIF that the pages name
// by bare file name. The bytes are compiled in from theme/ at build time
// (cmake/EmbedTheme.cmake).
#pragma once

#include <cstddef>

// One file of a theme: its bare file name and its complete contents.
struct ThemeFile {
    const char* name;           // bare file name, e.g. "flashcar.jpg"
    const unsigned char* data;  // `size` bytes, valid for the whole run
    std::size_t size;           // number of bytes at `data`, never zero
};

// The number of files in the built-in theme: the images that the card page
// (design/card.html) names, as the generated source checks.
constexpr std::size_t builtinThemeCount = 13;

// The built-in theme's files in page order: the twelve slices by row, then spacer00.gif.
extern const ThemeFile builtinTheme[builtinThemeCount];
