# The designed pages (the start, study, print and end pages) are kept as
# files in src/pages/design/ and compiled into the program as C string
# constants, which the pages are written from (src/pages/setpages_text.h
# includes them; the benchmark's floor takes the same ones).
#
# Each .html file there is cut into constants where a value goes in:
#   <!--cut kName-->      starts the constant kName; it runs to the next cut
#   <!--cut-->            ends the last constant; what follows is left out
#   <!--include f.css-->  puts the whole of the file f.css (or .js) there
# A marker takes the line end right after it. Text before the first cut is
# left out too, so a file may begin with a comment.
#
# Included (by CMakeLists.txt) this file defines quorvane_embed_design. Run as
# a script it writes the header:
#   cmake -DDESIGN_DIR=<src/pages/design> -DOUTPUT=<generated .h> -P EmbedDesign.cmake

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(QUORVANE_EMBED_DESIGN_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
    get_filename_component(QUORVANE_DESIGN_DIR "${CMAKE_CURRENT_LIST_DIR}/../src/pages/design"
                           ABSOLUTE)
    # Sets OUT_VAR to the generated header, made again whenever a file of the
    # design or this script changes. Add it to a target in the same directory.
    function(quorvane_embed_design out_var)
        file(GLOB inputs CONFIGURE_DEPENDS "${QUORVANE_DESIGN_DIR}/*")
        set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/design_text.h")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND "${CMAKE_COMMAND}" "-DDESIGN_DIR=${QUORVANE_DESIGN_DIR}" "-DOUTPUT=${output}"
                    -P "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            DEPENDS ${inputs} "${QUORVANE_EMBED_DESIGN_SCRIPT}"
            COMMENT "Embedding the designed pages"
            VERBATIM)
        set(${out_var} "${output}" PARENT_SCOPE)
    endfunction()
    return()
endif()

cmake_minimum_required(VERSION 3.25)
foreach(required DESIGN_DIR OUTPUT)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "EmbedDesign.cmake: pass -D${required}=...")
    endif()
endforeach()

get_filename_component(DESIGN_DIR "${DESIGN_DIR}" ABSOLUTE)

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

string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_of_bytes)
set(constants "")
file(GLOB pages RELATIVE "${DESIGN_DIR}" "${DESIGN_DIR}/*.html")
list(SORT pages)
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
        string(HEX "${piece}" hex)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " bytes "${bytes}")
        # A byte beyond ASCII (of a UTF-8 letter) is a char with its high bit set.
        string(REGEX REPLACE "0x([89a-f][0-9a-f])," "(char)0x\\1," bytes "${bytes}")
        string(APPEND constants
               "/* ${page}: ${name} */\n"
               "static const char ${name}[] = {\n    ${bytes}0x00};\n\n")
    endwhile()
endforeach()

file(WRITE "${OUTPUT}.new"
     "/* Generated by cmake/EmbedDesign.cmake from src/pages/design/; edit those files. */\n"
     "#ifndef QUORVANE_DESIGN_TEXT_H\n"
     "#define QUORVANE_DESIGN_TEXT_H\n\n"
     "${constants}"
     "#endif\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
