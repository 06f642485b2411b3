# The Windows program, checked from the native build. quorvane.exe is
# cross-built in build-win/ inside this build folder; the end-to-end suite runs
# it under Wine (tests named wine.*), and the zip made for teachers is checked
# (windows.package). Without the cross compiler or Wine no Wine test is
# registered: the one test wine.unavailable is reported as skipped, with the
# line that installs what is missing (run-tests.sh names the group skipped).
# QUORVANE_WIN_EXE is defined only when the Wine tests are registered.
#   include(cmake/WindowsTests.cmake)   after quorvane_e2e_tests is defined
include_guard(GLOBAL)
include(ExternalProject)

# What installs them; scripts/setup.sh holds the one list of packages.
set(QUORVANE_WINE_INSTALL "scripts/setup.sh tests")
set(QUORVANE_WIN_BUILD "${CMAKE_BINARY_DIR}/build-win")
set(QUORVANE_WIN_ZIP "${QUORVANE_WIN_BUILD}/quorvane-${PROJECT_VERSION}-windows.zip")
# Every Wine prefix of a test run lives here and goes when the run ends.
set(QUORVANE_WINE_FOLDER "${CMAKE_BINARY_DIR}/wine")

find_program(QUORVANE_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(QUORVANE_MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
find_program(QUORVANE_WINE wine)
unset(QUORVANE_WIN_EXE)
if(QUORVANE_MINGW_CXX AND QUORVANE_WINE)
  set(QUORVANE_WIN_EXE "${QUORVANE_WIN_BUILD}/quorvane.exe")
  set(QUORVANE_WIN_SHEET_EXE "${QUORVANE_WIN_BUILD}/quorvane-sheet.exe")
else()
  message(STATUS "The Windows tests will be skipped: the mingw-w64 cross compiler or Wine "
                 "is missing. To run them: ${QUORVANE_WINE_INSTALL}")
endif()

if(QUORVANE_MINGW_CXX)
  # The same sources, configured for Windows with the same build values, so
  # that the suite's expectations hold for both programs.
  ExternalProject_Add(quorvane_windows
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${QUORVANE_WIN_BUILD}"
    CMAKE_CACHE_ARGS
      "-DCMAKE_TOOLCHAIN_FILE:FILEPATH=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
      "-DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE}"
      "-DBUILD_TESTING:BOOL=OFF"
      "-DQUORVANE_SUPPORT_NAME:STRING=${QUORVANE_SUPPORT_NAME}"
      "-DQUORVANE_SUPPORT_EMAIL:STRING=${QUORVANE_SUPPORT_EMAIL}"
      "-DQUORVANE_AUTHOR:STRING=${QUORVANE_AUTHOR}"
      "-DQUORVANE_MADE_FOR:STRING=${QUORVANE_MADE_FOR}"
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${QUORVANE_WIN_BUILD}/quorvane.exe" "${QUORVANE_WIN_BUILD}/quorvane-sheet.exe")
  # Built with everything (the target is part of ALL), but no native target
  # depends on it: the quick loop builds the native tests alone.
endif()

# The stand-in interpreter that the end-to-end suite names
# (QUORVANE_SLOW_INTERPRETER), built with the cross compiler beside the test
# programs: with everything, for the Wine test that starts it, and not for
# the native test programs, which the quick loop builds alone.
if(QUORVANE_MINGW_CXX)
  add_custom_command(OUTPUT "${QUORVANE_SLOW_INTERPRETER}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/test-helpers"
    COMMAND "${QUORVANE_MINGW_CXX}" -Wall -Wextra -O2 -static -o "${QUORVANE_SLOW_INTERPRETER}"
            "${CMAKE_SOURCE_DIR}/tests/slow_interpreter.cpp"
    DEPENDS "${CMAKE_SOURCE_DIR}/tests/slow_interpreter.cpp"
    VERBATIM)
  add_custom_target(quorvane_slow_interpreter ALL DEPENDS "${QUORVANE_SLOW_INTERPRETER}")
endif()

if(DEFINED QUORVANE_WIN_EXE)
  # The same end-to-end cases once more, against quorvane.exe under Wine. Each
  # test makes its own prefix from one template that the first of them boots.
  gtest_discover_tests(quorvane_e2e_tests
    TEST_PREFIX "wine."
    TEST_FILTER "-NativeOnly*"
    PROPERTIES
      ENVIRONMENT "QUORVANE_E2E_WINE_EXE=${QUORVANE_WIN_EXE}"
      FIXTURES_REQUIRED quorvane_wine
      LABELS wine
      TIMEOUT 900)
  add_test(NAME wine.prefixes.clear
    COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${QUORVANE_WINE_FOLDER}"
            -P "${CMAKE_SOURCE_DIR}/cmake/RemoveWineFolder.cmake")
  set_tests_properties(wine.prefixes.clear PROPERTIES
    FIXTURES_SETUP quorvane_wine LABELS wine TIMEOUT 120)
  add_test(NAME wine.prefixes.remove
    COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${QUORVANE_WINE_FOLDER}"
            -P "${CMAKE_SOURCE_DIR}/cmake/RemoveWineFolder.cmake")
  set_tests_properties(wine.prefixes.remove PROPERTIES
    FIXTURES_CLEANUP quorvane_wine LABELS wine TIMEOUT 120)
else()
  # Nothing that did not run counts as passed: one skipped test stands for
  # the group and says what to install.
  add_test(NAME wine.unavailable
    COMMAND "${CMAKE_COMMAND}" -E echo
            "SKIPPED: the Windows tests need the mingw-w64 cross compiler and Wine"
            "(${QUORVANE_WINE_INSTALL} installs them)")
  set_tests_properties(wine.unavailable PROPERTIES
    LABELS wine SKIP_REGULAR_EXPRESSION "^SKIPPED:" TIMEOUT 60)
endif()

# The zip for teachers holds quorvane.exe, which needs no DLL beside it, and
# the read-me, as built.
add_test(NAME windows.package
  COMMAND "${CMAKE_COMMAND}" "-DWIN_BUILD=${QUORVANE_WIN_BUILD}" "-DZIP=${QUORVANE_WIN_ZIP}"
          "-DBUILT=${QUORVANE_MINGW_CXX}" "-DOBJDUMP=${QUORVANE_MINGW_OBJDUMP}"
          "-DINSTALL=${QUORVANE_WINE_INSTALL}" "-DSOURCE=${CMAKE_SOURCE_DIR}"
          -P "${CMAKE_CURRENT_LIST_DIR}/CheckWindowsPackage.cmake")
set_tests_properties(windows.package PROPERTIES
  LABELS wine SKIP_REGULAR_EXPRESSION "^SKIPPED:" TIMEOUT 300)
