# The Windows-macro check: one translation unit per library that includes every header
# of the library after the names <windows.h> turns into macros (cmake/windows_macros.h).
# It is an object library built with the tests; nothing links it.
function(add_windows_macro_check target library root prelude)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.h)
  list(SORT headers)
  set(source "// Generated: every header of ${library} under the Windows macro names.\n")
  foreach(system_header ${prelude})
    string(APPEND source "#include <${system_header}>\n")
  endforeach()
  string(APPEND source "#include \"${CMAKE_SOURCE_DIR}/cmake/windows_macros.h\"\n")
  foreach(header ${headers})
    string(APPEND source "#include \"${header}\"\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${source}")
  add_library(${target} OBJECT ${file})
  target_link_libraries(${target} PRIVATE ${library})
  # A name that a macro empties leaves "declaration does not declare anything" and
  # the like: warnings that must fail this check.
  target_compile_options(${target} PRIVATE -Werror -Wno-unused-parameter)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
