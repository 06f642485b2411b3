# Makes the Windows package in WIN_BUILD with CPack and checks that the zip
# ZIP holds exactly quorvane.exe, quorvane-sheet.exe, the read-me and the
# example sheet bio.csv, byte for byte as built (the sheet as in SOURCE's
# examples), that the read-me names the start page and tells what the set's
# sheet is for, and that neither program needs a DLL that Windows does not
# bring along.
#   cmake -DWIN_BUILD=<dir> -DZIP=<file> -DBUILT=<cross compiler or empty>
#         -DOBJDUMP=<mingw objdump> -DINSTALL=<install line> -DSOURCE=<source folder>
#         -P CheckWindowsPackage.cmake
if(NOT BUILT)
  message("SKIPPED: no mingw-w64 cross compiler, so no Windows build to package. "
          "To run this test: ${INSTALL}")
  return()
endif()

file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WIN_BUILD}" --target package
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "The package target made no ${ZIP}:\n${output}")
endif()

set(unpacked "${WIN_BUILD}/package-check")
file(REMOVE_RECURSE "${unpacked}")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${ZIP}"
  WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ZIP} cannot be unpacked")
endif()

# Unzipping gives one folder named after the package, holding the four files.
string(REGEX REPLACE "\\.zip$" "" folder "${ZIP}")
get_filename_component(folder "${folder}" NAME)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${unpacked}" "${unpacked}/*")
list(SORT files)
set(expected "${folder}/README.txt" "${folder}/bio.csv" "${folder}/quorvane-sheet.exe"
             "${folder}/quorvane.exe")
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds [${files}], not [${expected}]")
endif()

foreach(pair "quorvane.exe;${WIN_BUILD}/quorvane.exe"
             "quorvane-sheet.exe;${WIN_BUILD}/quorvane-sheet.exe"
             "README.txt;${WIN_BUILD}/generated/README.txt" "bio.csv;${SOURCE}/examples/bio.csv")
  list(GET pair 0 packed)
  list(GET pair 1 built)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
    "${unpacked}/${folder}/${packed}" "${built}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${packed} in ${ZIP} differs from ${built}")
  endif()
endforeach()
# Notepad on older Windows shows a file without carriage returns as one line.
# file(READ) drops carriage returns, so the bytes are read as hex, each one
# standing alone as " xx ".
file(READ "${unpacked}/${folder}/README.txt" hex HEX)
string(REGEX REPLACE "(..)" " \\1 " bytes "${hex}")
string(LENGTH "${bytes}" whole)
string(REPLACE " 0a " "" withoutlf "${bytes}")
string(REPLACE " 0d  0a " "" withoutcrlf "${bytes}")
string(LENGTH "${withoutlf}" withoutlflength)
string(LENGTH "${withoutcrlf}" withoutcrlflength)
math(EXPR lfs "(${whole} - ${withoutlflength}) / 4")
math(EXPR crlfs "(${whole} - ${withoutcrlflength}) / 8")
file(READ "${unpacked}/${folder}/README.txt" readme)
if(lfs EQUAL 0 OR NOT crlfs EQUAL lfs OR readme MATCHES "@")
  message(FATAL_ERROR "README.txt in ${ZIP} is not the finished read-me with CR LF lines "
                      "(${lfs} line feeds, ${crlfs} after a carriage return)")
endif()
# The read-me sends the teacher to the start page the programs name, and
# tells what the set's own sheet is for and where the example sheet is.
foreach(phrase "index.html" "bio.csv" "set's own sheet" "drag")
  string(FIND "${readme}" "${phrase}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.txt in ${ZIP} does not say \"${phrase}\"")
  endif()
endforeach()
if(readme MATCHES "sidea\\.html")
  message(FATAL_ERROR "README.txt in ${ZIP} names a card's page, not the start page index.html")
endif()
# The programs run on their own: every DLL they import is part of Windows.
set(dlls "")
foreach(program quorvane.exe quorvane-sheet.exe)
  execute_process(COMMAND "${OBJDUMP}" -p "${unpacked}/${folder}/${program}"
    RESULT_VARIABLE status OUTPUT_VARIABLE headers)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  if(NOT status EQUAL 0 OR NOT imports)
    message(FATAL_ERROR "${OBJDUMP} cannot read the imports of ${program}")
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    list(APPEND dlls "${dll}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "^(kernel32|msvcrt|user32|advapi32|shell32)\\.dll$")
      message(FATAL_ERROR "${program} needs ${dll}, which Windows does not bring along")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES dlls)
file(REMOVE_RECURSE "${unpacked}")
message("${ZIP} holds ${expected}; the programs import only ${dlls}")
