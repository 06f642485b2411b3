# Makes the Debian package of the native build with CPack and checks it: its
# contents (dpkg-deb -c) hold usr/bin/quorvane and usr/bin/quorvane-sheet, and
# the files unpacked from it are the programs as built.
#   cmake -DCPACK=<cpack> -DCONFIG=<build>/CPackConfig.cmake -DOUT=<folder>
#         -DBUILT=<the built quorvane> -DBUILTSHEET=<the built quorvane-sheet>
#         -P CheckDebianPackage.cmake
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
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
    "${OUT}/unpacked/usr/bin/${program}" "${built}" RESULT_VARIABLE differ)
  if(NOT unpacked EQUAL 0 OR NOT differ EQUAL 0)
    message(FATAL_ERROR "usr/bin/${program} unpacked from ${debs} is not ${built}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
message("${debs} holds usr/bin/quorvane and usr/bin/quorvane-sheet, the programs as built:\n"
        "${listing}")
