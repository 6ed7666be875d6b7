# Build-time settings of the application, written into a generated header.
set(ZARVO_API_BASE_URL "" CACHE STRING
    "Base address of the library service's interface built into the program (empty: the build's default, below)")
set(ZARVO_WEB_URL "https://zarvo.app" CACHE STRING "Origin of the public website")
set(ZARVO_WHATSAPP_CHAT_URL "https://wa.me/" CACHE STRING "Chat link prefix of the messaging service; the number's digits follow it")
set(ZARVO_PACKAGE_NAME "com.dremmonvale.zarvo" CACHE STRING "Package name")
set(ZARVO_VERSION_NAME "1.4.5" CACHE STRING "Version name")
set(ZARVO_BUILD_NUMBER "10" CACHE STRING "Build number")

# The program gets the address it is configured with. Without one it gets the public
# service, except in a build with the suites: their start-up suite runs the program, which
# then reaches a loopback port that nobody may listen on (below 1024) and so nothing.
if(ZARVO_API_BASE_URL STREQUAL "")
  if(ZARVO_BUILD_TESTS)
    set(ZARVO_PROGRAM_API_BASE_URL "http://127.0.0.1:9/api/v1/")
  else()
    set(ZARVO_PROGRAM_API_BASE_URL "https://api.zarvo.app/api/v1/")
  endif()
else()
  set(ZARVO_PROGRAM_API_BASE_URL "${ZARVO_API_BASE_URL}")
endif()
# The base address must be https; plain http is allowed only on the loopback
# interface, where tests and local runs point at a local service.
if(NOT ZARVO_PROGRAM_API_BASE_URL MATCHES "^https://[^/]+"
   AND NOT ZARVO_PROGRAM_API_BASE_URL MATCHES "^http://(127\\.0\\.0\\.1|localhost)(:[0-9]+)?(/|$)")
  message(FATAL_ERROR "ZARVO_API_BASE_URL must be an https address (or http on 127.0.0.1/localhost): '${ZARVO_API_BASE_URL}'")
endif()

# The libraries the suites link (app_core and app; the benchmarks and tools link them too)
# have a built-in address of their own, whatever the program's: a name that never
# resolves, which the suites' network guard (tests/guard) sends to a closed loopback port
# and reports, so that a request a test did not point at its fake fails that test.
set(ZARVO_LIBRARIES_API_BASE_URL "http://built-in-address.invalid/api/v1/")
message(STATUS "Built-in service address: ${ZARVO_PROGRAM_API_BASE_URL}")

if(NOT ZARVO_WEB_URL MATCHES "^https://[^/]+")
  message(FATAL_ERROR "ZARVO_WEB_URL must be an https origin: '${ZARVO_WEB_URL}'")
endif()
if(NOT ZARVO_WHATSAPP_CHAT_URL MATCHES "^https://[^/]+/")
  message(FATAL_ERROR "ZARVO_WHATSAPP_CHAT_URL must be an https address ending in a path: '${ZARVO_WHATSAPP_CHAT_URL}'")
endif()
