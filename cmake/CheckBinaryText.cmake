# cmake -DBINARY=<file> -DHOLDS=<text> -DLACKS=<text> -P CheckBinaryText.cmake
# Fails unless the binary holds HOLDS and not LACKS, each as a whole string of its own.
file(STRINGS ${BINARY} found REGEX "^https?://")
list(FIND found "${HOLDS}" holds)
list(FIND found "${LACKS}" lacks)
if(holds EQUAL -1)
  message(FATAL_ERROR "${BINARY} does not hold '${HOLDS}'")
endif()
if(NOT lacks EQUAL -1)
  message(FATAL_ERROR "${BINARY} holds '${LACKS}'")
endif()
message(STATUS "${BINARY} holds '${HOLDS}' and not '${LACKS}'")
