# The designed pages (the start, study, print and end pages) and the card
# page are kept as files in src/makeset/design/ and compiled into the program
# as C string constants, which the pages are written from. The set's pages
# go into design_text.h (src/makeset/setpages_text.h includes it; the
# benchmark's floor takes the same one), the card page (card.html) into
# card_text.h, which src/makeset/page.cpp alone includes: an edit of one
# recompiles only what writes it.
#
# Each .html file there is cut into constants where a value goes in:
#   <!--cut kName-->      starts the constant kName; it runs to the next cut
#   <!--cut-->            ends the last constant; what follows is left out
#   <!--include f.css-->  puts the whole of the file f.css (or .js) there
# A marker takes the line end right after it. Text before the first cut is
# left out too, so a file may begin with a comment.
#
# The {{key}} slots in them stay as they are: the program fills them in once a
# run from the words of the page language (src/text/words/<code>.txt, each
# compiled in whole as the constant kWords_<code> of words_text.h).
#
# Included (by CMakeLists.txt) this file defines quorvane_embed_design. Run as
# a script it writes one header: the set's pages (every .html file but the
# card page), or the files named in PAGES,
#   cmake -DDESIGN_DIR=<src/makeset/design> -DOUTPUT=<design_text.h>
#         [-DPAGES=card.html] -P EmbedDesign.cmake
# or the words,
#   cmake -DWORDS_DIR=<src/text/words> -DWORDS_OUTPUT=<words_text.h> -P EmbedDesign.cmake
# or, for the benchmark's floor, the set's pages with their slots filled in
# from one words file as the program fills them for a set whose sides'
# languages are not known:
#   cmake -DDESIGN_DIR=<src/makeset/design> -DOUTPUT=<design_text.h>
#         -DFILL_WORDS=<src/text/words/en.txt> -P EmbedDesign.cmake

# The card page, which has a header of its own.
set(QUORVANE_CARD_PAGE card.html)

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(QUORVANE_EMBED_DESIGN_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
    get_filename_component(QUORVANE_DESIGN_DIR "${CMAKE_CURRENT_LIST_DIR}/../src/makeset/design"
                           ABSOLUTE)
    get_filename_component(QUORVANE_WORDS_DIR "${CMAKE_CURRENT_LIST_DIR}/../src/text/words"
                           ABSOLUTE)
    # Sets OUT_VAR to the three generated headers: design_text.h, made again
    # whenever a file of the set's pages changes, card_text.h whenever the
    # card page does, words_text.h whenever a words file does (and each when
    # this script does). Add them to a target in the same directory.
    function(quorvane_embed_design out_var)
        set(card "${QUORVANE_DESIGN_DIR}/${QUORVANE_CARD_PAGE}")
        file(GLOB pages CONFIGURE_DEPENDS "${QUORVANE_DESIGN_DIR}/*")
        list(REMOVE_ITEM pages "${card}")
        file(GLOB words CONFIGURE_DEPENDS "${QUORVANE_WORDS_DIR}/*")
        set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated")
        add_custom_command(
            OUTPUT "${generated}/design_text.h"
            COMMAND "${CMAKE_COMMAND}" "-DDESIGN_DIR=${QUORVANE_DESIGN_DIR}"
                    "-DOUTPUT=${generated}/design_text.h" -P "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            DEPENDS ${pages} "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            COMMENT "Embedding the designed pages"
            VERBATIM)
        add_custom_command(
            OUTPUT "${generated}/card_text.h"
            COMMAND "${CMAKE_COMMAND}" "-DDESIGN_DIR=${QUORVANE_DESIGN_DIR}"
                    "-DOUTPUT=${generated}/card_text.h" "-DPAGES=${QUORVANE_CARD_PAGE}"
                    -P "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            DEPENDS "${card}" "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            COMMENT "Embedding the card page"
            VERBATIM)
        add_custom_command(
            OUTPUT "${generated}/words_text.h"
            COMMAND "${CMAKE_COMMAND}" "-DWORDS_DIR=${QUORVANE_WORDS_DIR}"
                    "-DWORDS_OUTPUT=${generated}/words_text.h" -P "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            DEPENDS ${words} "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            COMMENT "Embedding the pages' words"
            VERBATIM)
        set(${out_var} "${generated}/design_text.h" "${generated}/card_text.h"
            "${generated}/words_text.h" PARENT_SCOPE)
    endfunction()
    return()
endif()

cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED WORDS_DIR)
    foreach(required DESIGN_DIR OUTPUT)
        if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
            message(FATAL_ERROR "EmbedDesign.cmake: pass -D${required}=... or -DWORDS_DIR=...")
        endif()
    endforeach()
    get_filename_component(DESIGN_DIR "${DESIGN_DIR}" ABSOLUTE)
endif()

# Drops the line end at the start of `var`, the one that follows a marker.
macro(dropLineEnd var)
    if("${${var}}" MATCHES "^\n")
        string(SUBSTRING "${${var}}" 1 -1 ${var})
    endif()
endmacro()

# Sets `var` to the file `name` of the design, every include in it replaced.
function(readDesignFile name var)
    set(path "${DESIGN_DIR}/${name}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "EmbedDesign.cmake: missing file ${path}")
    endif()
    file(READ "${path}" rest)
    set(text "")
    while(TRUE)
        string(FIND "${rest}" "<!--include " at)
        if(at EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${rest}" 0 ${at} before)
        string(APPEND text "${before}")
        math(EXPR at "${at} + 12")
        string(SUBSTRING "${rest}" ${at} -1 rest)
        string(FIND "${rest}" "-->" close)
        string(SUBSTRING "${rest}" 0 ${close} included)
        math(EXPR close "${close} + 3")
        string(SUBSTRING "${rest}" ${close} -1 rest)
        dropLineEnd(rest)
        file(READ "${DESIGN_DIR}/${included}" includedtext)
        string(APPEND text "${includedtext}")
    endwhile()
    string(APPEND text "${rest}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

string(REPEAT "'.x[0-9a-f][0-9a-f]'," 16 line_of_bytes)

# Sets `var` to the C initialiser of the bytes of `text`, ending in a NUL:
# each a character constant, which holds a byte past 0x7f in C and C++ alike.
function(cBytes text var)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " bytes "${bytes}")
    set(${var} "{\n    ${bytes}0}" PARENT_SCOPE)
endfunction()

# For the floor: every "{{key}}" of the words file FILL_WORDS as `slot_<key>`
# (its text as markup holds it, and as a script's string for "{{js:key}}"),
# "{{lang}}" as the file's code, the sides' languages as not known.
if(DEFINED FILL_WORDS)
    set(slot_sidelang "")
    set(slot_langa "")
    set(slot_langb "")
    get_filename_component(slot_lang "${FILL_WORDS}" NAME_WE)
    file(READ "${FILL_WORDS}" rest)
    string(APPEND rest "\n")
    set(slots sidelang langa langb lang)
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n" end)
        string(SUBSTRING "${rest}" 0 ${end} line)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${rest}" ${end} -1 rest)
        if(line MATCHES "^[ \t]*([a-z][a-z.]*)[ \t]*=[ \t]*(.*[^ \t\r])[ \t\r]*$")
            set(key "${CMAKE_MATCH_1}")
            set(text "${CMAKE_MATCH_2}")
            # In a script, as the inside of a string.
            string(REPLACE "\\" "\\\\" script "${text}")
            string(REPLACE "\"" "\\\"" script "${script}")
            string(REPLACE "<" "\\u003c" script "${script}")
            set(slot_js:${key} "${script}")
            list(APPEND slots "js:${key}")
            string(REPLACE "&" "&amp;" text "${text}")
            string(REPLACE "<" "&lt;" text "${text}")
            string(REPLACE ">" "&gt;" text "${text}")
            string(REPLACE "\"" "&quot;" text "${text}")
            set(slot_${key} "${text}")
            list(APPEND slots "${key}")
        endif()
    endwhile()
endif()
if(DEFINED DESIGN_DIR)
    set(constants "")
    if(DEFINED PAGES)
        set(pages ${PAGES})
    else()
        file(GLOB pages RELATIVE "${DESIGN_DIR}" "${DESIGN_DIR}/*.html")
        list(REMOVE_ITEM pages "${QUORVANE_CARD_PAGE}")
        list(SORT pages)
    endif()
    foreach(page IN LISTS pages)
        readDesignFile("${page}" rest)
        string(FIND "${rest}" "<!--cut" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "EmbedDesign.cmake: ${page} has no <!--cut kName-->")
        endif()
        while(NOT at EQUAL -1)
            math(EXPR at "${at} + 7")
            string(SUBSTRING "${rest}" ${at} -1 rest)
            string(FIND "${rest}" "-->" close)
            string(SUBSTRING "${rest}" 0 ${close} name)
            string(STRIP "${name}" name)
            math(EXPR close "${close} + 3")
            string(SUBSTRING "${rest}" ${close} -1 rest)
            if(name STREQUAL "")
                break()
            endif()
            if(NOT name MATCHES "^k[A-Za-z0-9]+$")
                message(FATAL_ERROR "EmbedDesign.cmake: ${page}: \"${name}\" is no constant's name")
            endif()
            dropLineEnd(rest)
            string(FIND "${rest}" "<!--cut" at)
            if(at EQUAL -1)
                message(FATAL_ERROR "EmbedDesign.cmake: ${page} does not end with <!--cut-->")
            endif()
            string(SUBSTRING "${rest}" 0 ${at} piece)
            string(SUBSTRING "${rest}" ${at} -1 rest)
            set(at 0)
            foreach(slot IN LISTS slots)
                string(REPLACE "{{${slot}}}" "${slot_${slot}}" piece "${piece}")
            endforeach()
            cBytes("${piece}" bytes)
            string(APPEND constants "/* ${page}: ${name} */\nstatic const char ${name}[] = ${bytes};\n\n")
        endwhile()
    endforeach()

    # The include guard after the header's name: QUORVANE_DESIGN_TEXT_H.
    get_filename_component(guard "${OUTPUT}" NAME_WE)
    string(TOUPPER "QUORVANE_${guard}_H" guard)
    file(WRITE "${OUTPUT}.new"
         "/* Generated by cmake/EmbedDesign.cmake from src/makeset/design/; edit those files. */\n"
         "#ifndef ${guard}\n"
         "#define ${guard}\n\n"
         "${constants}"
         "#endif\n")
    file(RENAME "${OUTPUT}.new" "${OUTPUT}")
endif()

if(DEFINED WORDS_DIR)
    get_filename_component(WORDS_DIR "${WORDS_DIR}" ABSOLUTE)
    file(GLOB languages RELATIVE "${WORDS_DIR}" "${WORDS_DIR}/*.txt")
    list(SORT languages)
    set(constants "")
    set(table "")
    foreach(file IN LISTS languages)
        string(REGEX REPLACE "\\.txt$" "" code "${file}")
        # A language's code, with its script where the language is written in two ("zh-Hant").
        if(NOT code MATCHES "^[a-z][a-z][a-z]?(-[A-Z][a-z][a-z][a-z])?$")
            message(FATAL_ERROR "EmbedDesign.cmake: ${file} is named for no language's code")
        endif()
        string(REPLACE "-" "_" name "${code}")
        file(READ "${WORDS_DIR}/${file}" text)
        cBytes("${text}" bytes)
        string(APPEND constants "/* ${file} */\nstatic const char kWords_${name}[] = ${bytes};\n\n")
        string(APPEND table "    {\"${code}\", kWords_${name}},\n")
    endforeach()
    file(WRITE "${WORDS_OUTPUT}.new"
         "/* Generated by cmake/EmbedDesign.cmake from src/text/words/; edit those files. */\n"
         "#ifndef QUORVANE_WORDS_TEXT_H\n"
         "#define QUORVANE_WORDS_TEXT_H\n\n"
         "${constants}"
         "/* Each provided language's code and its words file. */\n"
         "static const struct {\n    const char* code;\n    const char* words;\n} kWordsFiles[] = {\n"
         "${table}};\n\n"
         "#endif\n")
    file(RENAME "${WORDS_OUTPUT}.new" "${WORDS_OUTPUT}")
endif()
