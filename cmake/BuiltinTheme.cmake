# Compiles the files in theme/ into the program as its built-in theme.
#   include(cmake/BuiltinTheme.cmake)
#   quorvane_embed_theme(theme_source)
#   target_sources(<library> PRIVATE ${theme_source})
include_guard(GLOBAL)

# For QUORVANE_THEME_FILES and QUORVANE_CARD_PAGE_FILE; included,
# EmbedTheme.cmake generates nothing.
include("${CMAKE_CURRENT_LIST_DIR}/EmbedTheme.cmake")

set(QUORVANE_EMBED_THEME_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedTheme.cmake")
get_filename_component(QUORVANE_THEME_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Sets OUT_VAR to the generated .cpp defining builtinTheme, which is made again
# whenever a theme file, the card page that names them or EmbedTheme.cmake
# changes (CMake configures again when the card page does, for the list). Add
# it to a target in the same directory as this call.
function(quorvane_embed_theme out_var)
    set(theme_dir "${QUORVANE_THEME_ROOT}/theme")
    set(header "${QUORVANE_THEME_ROOT}/src/makeset/builtin_theme.h")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/builtin_theme_data.cpp")

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUORVANE_CARD_PAGE_FILE}")
    set(inputs "${QUORVANE_CARD_PAGE_FILE}")
    foreach(name IN LISTS QUORVANE_THEME_FILES)
        list(APPEND inputs "${theme_dir}/${name}")
    endforeach()

    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" "-DTHEME_DIR=${theme_dir}" "-DOUTPUT=${output}"
                "-DHEADER=${header}" -P "${QUORVANE_EMBED_THEME_SCRIPT}"
        DEPENDS ${inputs} "${QUORVANE_EMBED_THEME_SCRIPT}"
        COMMENT "Embedding the built-in theme"
        VERBATIM)

    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()
