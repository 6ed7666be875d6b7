# cmake -DROOT=<app folder> -P CheckThemeColours.cmake
# Fails when a colour is written out (argb(0x…), QColor(<digits>…), "#rrggbb") in a
# source under ROOT outside ui/theme/: screens take the theme's named colours, so one
# colour has one name and a new one is added to AppColors with its role.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/SourceLiterals.cmake)
set(hex "[0-9a-fA-F]")
set(literal "argb\\(0x|QColor\\([ \t]*[0-9]|#${hex}${hex}${hex}${hex}${hex}${hex}")
find_source_literals(${ROOT} "${literal}" found count "${literal}")
if(found)
  list(JOIN found "\n  " listing)
  message(FATAL_ERROR "colours written outside the theme (use AppColors, or add a role-named colour there):\n  ${listing}")
endif()
message(STATUS "${count} sources under ${ROOT}: colours come from the theme")
