# Makes the Debian package of the native build with CPack and checks it: its
# contents (dpkg-deb -c) hold usr/bin/quorvane and usr/bin/quorvane-sheet, the
# files unpacked from it are the programs as built (stripped), it holds a
# manual page for each, the README and the example sheet, and lintian finds
# no error in it.
#   cmake -DCPACK=<cpack> -DCONFIG=<build>/CPackConfig.cmake -DOUT=<folder>
#         -DBUILT=<the built quorvane> -DBUILTSHEET=<the built quorvane-sheet>
#         -DSTRIP=<strip> -P CheckDebianPackage.cmake
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIPPED: dpkg-deb, which lists a Debian package, is missing (apt-get install dpkg)")
  return()
endif()

file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${CONFIG}" -B "${OUT}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs found)
if(NOT status EQUAL 0 OR NOT found EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB made [${debs}], not one .deb:\n${output}")
endif()

execute_process(COMMAND "${DPKG_DEB}" -c "${debs}"
  RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${OUT}/unpacked" RESULT_VARIABLE unpacked)
foreach(pair "quorvane;${BUILT}" "quorvane-sheet;${BUILTSHEET}")
  list(GET pair 0 program)
  list(GET pair 1 built)
  if(NOT status EQUAL 0 OR NOT listing MATCHES "[ \n]\\./usr/bin/${program}\n")
    message(FATAL_ERROR "${debs} does not hold ./usr/bin/${program}:\n${listing}")
  endif()
  # The package holds the program stripped of its symbols, as Debian wants.
  file(COPY_FILE "${built}" "${OUT}/${program}.stripped")
  execute_process(COMMAND "${STRIP}" "${OUT}/${program}.stripped")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
    "${OUT}/unpacked/usr/bin/${program}" "${OUT}/${program}.stripped" RESULT_VARIABLE differ)
  if(NOT unpacked EQUAL 0 OR NOT differ EQUAL 0)
    message(FATAL_ERROR "usr/bin/${program} unpacked from ${debs} is not ${built}")
  endif()
endforeach()
foreach(path usr/share/man/man1/quorvane.1.gz usr/share/man/man1/quorvane-sheet.1.gz
             usr/share/doc/quorvane/README.md usr/share/doc/quorvane/examples/bio.csv
             usr/share/doc/quorvane/copyright)
  if(NOT listing MATCHES "[ \n]\\./${path}\n")
    message(FATAL_ERROR "${debs} does not hold ./${path}:\n${listing}")
  endif()
endforeach()
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("SKIPPED: lintian, which checks a Debian package, is missing (apt-get install lintian)")
  return()
endif()
execute_process(COMMAND "${LINTIAN}" --tag-display-limit 0 "${debs}"
  OUTPUT_VARIABLE findings ERROR_VARIABLE findings)
if(findings MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian finds errors in ${debs}:\n${findings}")
endif()
message("lintian finds no error in ${debs}:\n${findings}")
file(REMOVE_RECURSE "${OUT}")
message("${debs} holds usr/bin/quorvane and usr/bin/quorvane-sheet, the programs as built:\n"
        "${listing}")
