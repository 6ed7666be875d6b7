# include(SourceLiterals.cmake) in a check run with cmake -P.
# find_source_literals(<root> <prefilter> <found> <count> <pattern>...): the lines of the
# sources under <root> outside ui/theme/ (the theme is where values get their names)
# that match one of the patterns, each as "<source>: <line>", in <found>, and the number
# of sources read in <count>. A line that ends inside a call (after "(", "{" or ",") is
# read together with the line after it, so that a value written on the next line is
# seen as the call's. Only lines matching <prefilter> are tried, so the patterns may hold
# more groups than one regular expression of CMake can. Fails when <root> holds no
# source: the check would read nothing.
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
    file(READ ${root}/${source} text)
    # Its semicolons would split the lines into pieces; no pattern needs them.
    string(REPLACE ";" "" text "${text}")
    string(REGEX REPLACE "([({,])[ \t]*\r?\n[ \t]*" "\\1 " text "${text}")
    string(REGEX MATCHALL "[^\n]*(${prefilter})[^\n]*" lines "${text}")
    foreach(line ${lines})
      foreach(pattern ${ARGN})
        if(line MATCHES "${pattern}")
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
