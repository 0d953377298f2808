# Fails when one of the checked libraries links Qt Widgets, directly or through another library.
#   cmake -DLINKS_FILE=<file> -P nowidgets.cmake
# The file, written at configure time, sets CHECKED (a list of <name>=<link>|<link>...) and CONTROL
# (<name>=<link>|...).
# The control is a library known to link Qt Widgets: when the walk finds none there, it cannot
# see them elsewhere either, and the check fails rather than passing blind.
include("${LINKS_FILE}")
set(widgets_pattern "Qt[0-9]*::Widgets")

string(REGEX MATCH "^([^=]*)=(.*)$" control_entry "${CONTROL}")
set(control_name "${CMAKE_MATCH_1}")
string(REPLACE "|" ";" control_links "${CMAKE_MATCH_2}")
set(control_found FALSE)
foreach(link IN LISTS control_links)
  if(link MATCHES "${widgets_pattern}")
    set(control_found TRUE)
  endif()
endforeach()
if(NOT control_found)
  message(FATAL_ERROR "${control_name} links no Qt Widgets by the walk of its link libraries; the walk is broken")
endif()

foreach(entry IN LISTS CHECKED)
  string(REGEX MATCH "^([^=]*)=(.*)$" matched "${entry}")
  set(name "${CMAKE_MATCH_1}")
  string(REPLACE "|" ";" links "${CMAKE_MATCH_2}")
  set(clean TRUE)
  foreach(link IN LISTS links)
    if(link MATCHES "${widgets_pattern}")
      message(SEND_ERROR "${name} links ${link}")
      set(clean FALSE)
    endif()
  endforeach()
  if(clean)
    message(STATUS "${name}: no Qt Widgets among its link libraries")
  endif()
endforeach()
