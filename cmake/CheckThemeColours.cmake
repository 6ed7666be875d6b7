# cmake -DROOT=<app folder> -P CheckThemeColours.cmake
# Fails when a colour is written out (argb(0x…), QColor(<digits>…), "#rrggbb") in a
# source under ROOT outside ui/theme/: screens take the theme's named colours, so one
# colour has one name and a new one is added to AppColors with its role.
cmake_minimum_required(VERSION 3.20)
set(hex "[0-9a-fA-F]")
set(literal "argb\\(0x|QColor\\([ \t]*[0-9]|#${hex}${hex}${hex}${hex}${hex}${hex}")
# Files other work has open; their literals move to the theme when it is done.
set(allowed
  ui/widgets/buttons.cpp                  # left for now
  ui/widgets/badges.cpp                   # left for now
  ui/views/staff/shell/staff_sidebar.cpp  # left for now
)
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources under ${ROOT}: the check reads nothing")
endif()
set(found)
foreach(source ${sources})
  if(source MATCHES "^ui/theme/" OR source IN_LIST allowed)
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "${literal}")
  foreach(line ${lines})
    # Its semicolons would split the listing's entry.
    string(REPLACE ";" "" line "${line}")
    string(STRIP "${line}" line)
    list(APPEND found "${source}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " listing)
  message(FATAL_ERROR "colours written outside the theme (use AppColors, or add a role-named colour there):\n  ${listing}")
endif()
message(STATUS "${count} sources under ${ROOT}: colours come from the theme")
