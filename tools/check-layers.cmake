# Fails the build of a library other than platform/ that includes the window
# system's own headers or the toolkit's private ones: X11 and xcb, the
# toolkit's native interface to them, its platform layer (qpa/) and its
# private headers (".../private/...", "..._p.h") are the platform library's
# alone. (Their headers lie on the compiler's own path, so the exported
# folders alone do not keep them out.)
# FILES: the library's sources, separated by "|"; FOLDER: its folder.
string(REPLACE "|" ";" files "${FILES}")
set(faults)
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(cpp|h)$")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](xcb/|X11/|qpa/|[^>\"]*private/|[^>\"]*_p\\.h|QtGui/qguiapplication_platform\\.h|platform/)")
  foreach(line IN LISTS lines)
    if(FOLDER STREQUAL "game" OR NOT line MATCHES "[<\"]platform/")
      list(APPEND faults "${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "${FOLDER}/ includes what only platform/ may:\n  ${listed}")
endif()
