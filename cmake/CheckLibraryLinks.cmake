# cmake -DBINARY=<file> -DFORBIDDEN=<regex> -P CheckLibraryLinks.cmake
# Fails when the program or shared library (ELF or Windows PE) needs a library whose name
# matches FORBIDDEN.
find_program(OBJDUMP objdump REQUIRED)
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read ${BINARY}")
endif()
# ELF lists "NEEDED  libQt6Core.so.6", PE "DLL Name: Qt6Core.dll".
string(REGEX MATCHALL "(NEEDED|DLL Name:)[ \t]+[^\n]+" needed "${headers}")
foreach(entry ${needed})
  if(entry MATCHES "${FORBIDDEN}")
    message(FATAL_ERROR "${BINARY} links ${entry}")
  endif()
endforeach()
list(LENGTH needed count)
if(count EQUAL 0)
  message(FATAL_ERROR "${BINARY} lists no libraries: the check reads nothing")
endif()
message(STATUS "${BINARY}: ${count} libraries, none matching ${FORBIDDEN}")
