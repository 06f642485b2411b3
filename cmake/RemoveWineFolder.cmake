# Removes the Wine prefixes of a test run (FOLDER) and the folder under TMPDIR
# in which their Wine processes met, which Debian's Wine names in each
# prefix's "wineserver" file; every prefix is a copy of the template and
# names the template's.
#
#   cmake -DFOLDER=<build>/wine -P RemoveWineFolder.cmake
if(NOT FOLDER)
  message(FATAL_ERROR "FOLDER is not set")
endif()
set(named "${FOLDER}/template/wineserver")
if(EXISTS "${named}")
  file(READ "${named}" meeting)
  string(STRIP "${meeting}" meeting)
  # Only a folder name of Wine's own shape is removed, never a path.
  if(meeting MATCHES "^wine-[A-Za-z0-9]+$")
    set(tmp "$ENV{TMPDIR}")
    if(tmp STREQUAL "")
      set(tmp "/tmp")
    endif()
    file(REMOVE_RECURSE "${tmp}/${meeting}")
  endif()
endif()
file(REMOVE_RECURSE "${FOLDER}")
