# cmake -DSOURCE=<project> -DSCRATCH=<folder> -DGENERATOR=<generator> -DCOMPILER=<c++>
#       -P CheckConfiguredAddress.cmake
# Configures the project in SCRATCH as a developer would, with the suites and a service
# address, builds the two address probes there and runs them: the program's side must
# hold the configured address, the suites' libraries their own.
set(address "http://127.0.0.1:8080/api/v1/")
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
          -DZARVO_BUILD_TESTS=ON -DZARVO_BUILD_TOOLS=OFF -DZARVO_API_BASE_URL=${address}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with ZARVO_API_BASE_URL=${address} failed:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH} --target program_address_probe libraries_address_probe
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the address probes failed:\n${output}")
endif()
foreach(side program libraries)
  execute_process(COMMAND ${SCRATCH}/tests/${side}_address_probe RESULT_VARIABLE result
                  OUTPUT_VARIABLE ${side} OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${side} address probe failed (${result})")
  endif()
endforeach()
if(NOT program STREQUAL address)
  message(FATAL_ERROR "configured with ${address} and the suites, the program was built with '${program}'")
endif()
if(libraries STREQUAL address OR NOT libraries MATCHES "^https?://")
  message(FATAL_ERROR "the suites' libraries were built with '${libraries}', not an address of their own")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "program: ${program}; suites' libraries: ${libraries}")
