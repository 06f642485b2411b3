# The names a sheet's headings are known by are kept as files in
# src/text/names/ and compiled into the program as C tables, which
# src/text/headings.cpp alone includes (names_text.h):
#   languages.txt  a line "code<TAB>name" for each name of a language:
#                  kLanguageNames, {name, code} in the file's order
#   headings.txt   one heading word a line: kHeadingWords, in the file's order
# In both a line that starts with # is a comment and a blank line is passed
# over; a carriage return at a line's end is dropped. The comments at the top
# of each file say how its names are written.
#
# Included (by CMakeLists.txt) this file defines quorvane_embed_names. Run as
# a script it writes the header:
#   cmake -DNAMES_DIR=<src/text/names> -DOUTPUT=<names_text.h> -P EmbedNames.cmake

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(QUORVANE_EMBED_NAMES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
    get_filename_component(QUORVANE_NAMES_DIR "${CMAKE_CURRENT_LIST_DIR}/../src/text/names"
                           ABSOLUTE)
    # Sets OUT_VAR to the generated header, made again whenever a names file
    # or this script changes. Add it to a target in the same directory.
    function(quorvane_embed_names out_var)
        set(inputs "${QUORVANE_NAMES_DIR}/languages.txt" "${QUORVANE_NAMES_DIR}/headings.txt")
        set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/names_text.h")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND "${CMAKE_COMMAND}" "-DNAMES_DIR=${QUORVANE_NAMES_DIR}" "-DOUTPUT=${output}"
                    -P "${QUORVANE_EMBED_NAMES_SCRIPT}"
            DEPENDS ${inputs} "${QUORVANE_EMBED_NAMES_SCRIPT}"
            COMMENT "Embedding the names of sheets' headings"
            VERBATIM)
        set(${out_var} "${output}" PARENT_SCOPE)
    endfunction()
    return()
endif()

cmake_minimum_required(VERSION 3.25)
foreach(required NAMES_DIR OUTPUT)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "EmbedNames.cmake: pass -D${required}=...")
    endif()
endforeach()

# Sets `var` to `text` as a C string literal, each byte as a hexadecimal
# escape: a name may hold any letters, and an escape ends where the next begins.
function(cString text var)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    set(${var} "\"${escaped}\"" PARENT_SCOPE)
endfunction()

# Calls the macro `entry` for each line of the file `file` of NAMES_DIR that
# is neither a comment nor blank, with the line in `line` and its number in
# `number`.
macro(forEachEntry file entry)
    set(path "${NAMES_DIR}/${file}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "EmbedNames.cmake: missing file ${path}")
    endif()
    file(READ "${path}" rest)
    string(APPEND rest "\n")
    set(number 0)
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n" end)
        string(SUBSTRING "${rest}" 0 ${end} line)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${rest}" ${end} -1 rest)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "\r$" "" line "${line}")
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        cmake_language(CALL ${entry})
    endwhile()
endmacro()

# A name with a capital A to Z or a space never matches a heading, which is
# compared in lower case without spaces.
set(unmatchable "[A-Z \t]")

set(languages "")
macro(languageEntry)
    if(NOT line MATCHES "^([a-z][a-z][a-z]?(-[A-Za-z0-9]+)*)\t([^\t]+)$")
        message(FATAL_ERROR "EmbedNames.cmake: languages.txt:${number} is no \"code<TAB>name\"")
    endif()
    set(code "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_3}")
    if(name MATCHES "${unmatchable}")
        message(FATAL_ERROR "EmbedNames.cmake: languages.txt:${number}: \"${name}\" holds a "
                            "capital or a space")
    endif()
    string(HEX "${name}" namekey)
    if(DEFINED named_${namekey})
        message(FATAL_ERROR "EmbedNames.cmake: languages.txt:${number}: \"${name}\" is "
                            "listed on line ${named_${namekey}} too")
    endif()
    set(named_${namekey} ${number})
    # The first name of a language heads its column in the set's own sheet.
    if(NOT DEFINED headed_${code} AND NOT name MATCHES "^[a-z]+$")
        message(FATAL_ERROR "EmbedNames.cmake: languages.txt:${number}: the first name of "
                            "${code}, \"${name}\", heads a column and is not in the letters a to z")
    endif()
    set(headed_${code} TRUE)
    cString("${name}" literal)
    string(APPEND languages "    {${literal}, \"${code}\"},  /* line ${number} */\n")
endmacro()
forEachEntry(languages.txt languageEntry)

set(headings "")
macro(headingEntry)
    if(line MATCHES "${unmatchable}")
        message(FATAL_ERROR "EmbedNames.cmake: headings.txt:${number}: \"${line}\" holds a "
                            "capital or a space")
    endif()
    cString("${line}" literal)
    string(APPEND headings "    ${literal},  /* line ${number} */\n")
endmacro()
forEachEntry(headings.txt headingEntry)

file(WRITE "${OUTPUT}.new"
     "/* Generated by cmake/EmbedNames.cmake from src/text/names/; edit those files. */\n"
     "#ifndef QUORVANE_NAMES_TEXT_H\n"
     "#define QUORVANE_NAMES_TEXT_H\n\n"
     "/* languages.txt: each name of a language with the language's code. */\n"
     "static const struct {\n    const char* name;\n    const char* code;\n} kLanguageNames[] = {\n"
     "${languages}};\n\n"
     "/* headings.txt: the heading words. */\n"
     "static const char* const kHeadingWords[] = {\n"
     "${headings}};\n\n"
     "#endif\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
