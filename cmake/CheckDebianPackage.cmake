# Makes the Debian package of the native build with CPack and checks it: its
# contents (dpkg-deb -c) hold usr/bin/quorvane, and the file unpacked from it
# is the program as built.
#   cmake -DCPACK=<cpack> -DCONFIG=<build>/CPackConfig.cmake -DOUT=<folder>
#         -DBUILT=<the built quorvane> -P CheckDebianPackage.cmake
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
if(NOT status EQUAL 0 OR NOT listing MATCHES "[ \n]\\./usr/bin/quorvane\n")
  message(FATAL_ERROR "${debs} does not hold ./usr/bin/quorvane:\n${listing}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${OUT}/unpacked" RESULT_VARIABLE status)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
  "${OUT}/unpacked/usr/bin/quorvane" "${BUILT}" RESULT_VARIABLE differ)
if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
  message(FATAL_ERROR "usr/bin/quorvane unpacked from ${debs} is not ${BUILT}")
endif()
file(REMOVE_RECURSE "${OUT}")
message("${debs} holds usr/bin/quorvane, the program as built:\n${listing}")
