# include(SourceLiterals.cmake) in a check run with cmake -P.
# find_source_literals(<root> <prefilter> <found> <count> <pattern>...): the lines of the
# sources under <root> outside ui/theme/ (the theme is where values get their names)
# that match one of the patterns, each as "<source>: <line>", in <found>, and the number
# of sources read in <count>. Only lines matching <prefilter> are tried, so the patterns
# may hold more groups than one regular expression of CMake can. Fails when <root> holds
# no source: the check would read nothing.
function(find_source_literals root prefilter found_var count_var)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.cpp ${root}/*.h)
  list(LENGTH sources count)
  if(count EQUAL 0)
    message(FATAL_ERROR "no sources under ${root}: the check reads nothing")
  endif()
  set(found)
  foreach(source ${sources})
    if(source MATCHES "^ui/theme/")
      continue()
    endif()
    file(STRINGS ${root}/${source} lines REGEX "${prefilter}")
    foreach(line ${lines})
      foreach(pattern ${ARGN})
        if(line MATCHES "${pattern}")
          # Its semicolons would split the listing's entry.
          string(REPLACE ";" "" line "${line}")
          string(STRIP "${line}" line)
          list(APPEND found "${source}: ${line}")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${found_var} "${found}" PARENT_SCOPE)
  set(${count_var} ${count} PARENT_SCOPE)
endfunction()
