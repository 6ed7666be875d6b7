# Build checks on a library's headers: object libraries built with the tests that
# nothing links. A warning fails them as an error does.
#   add_header_alone_check: each header alone in a translation unit of its own, so
#     that every header includes what it uses and none leans on its includer's includes.
#   add_windows_macro_check: one translation unit with every header after the names
#     <windows.h> turns into macros (cmake/windows_macros.h).

function(_library_headers root out)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.h)
  list(SORT headers)
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

function(_header_check_library target library sources)
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PRIVATE ${library})
  # A name that a macro empties leaves "declaration does not declare anything" and
  # the like: warnings that must fail the check.
  target_compile_options(${target} PRIVATE -Werror -Wno-unused-parameter)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

function(add_header_alone_check target library root)
  _library_headers(${root} headers)
  set(sources)
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER ${header} name)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}/${name}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: ${header} alone.\n#include \"${header}\"\n")
    list(APPEND sources ${file})
  endforeach()
  _header_check_library(${target} ${library} "${sources}")
endfunction()

function(add_windows_macro_check target library root prelude)
  _library_headers(${root} headers)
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
  _header_check_library(${target} ${library} ${file})
endfunction()
