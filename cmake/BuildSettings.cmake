# Build-time settings of the application, written into a generated header.
set(ZARVO_API_BASE_URL "https://api.zarvo.app/api/v1/" CACHE STRING "Built-in base address of the library service's interface")
set(ZARVO_WEB_URL "https://zarvo.app" CACHE STRING "Origin of the public website")
set(ZARVO_WHATSAPP_CHAT_URL "https://wa.me/" CACHE STRING "Chat link prefix of the messaging service; the number's digits follow it")
set(ZARVO_PACKAGE_NAME "com.dremmonvale.zarvo" CACHE STRING "Package name")
set(ZARVO_VERSION_NAME "1.4.5" CACHE STRING "Version name")
set(ZARVO_BUILD_NUMBER "10" CACHE STRING "Build number")

# The base address must be https; plain http is allowed only on the loopback
# interface, where tests and local runs point at a local service.
if(NOT ZARVO_API_BASE_URL MATCHES "^https://[^/]+"
   AND NOT ZARVO_API_BASE_URL MATCHES "^http://(127\\.0\\.0\\.1|localhost)(:[0-9]+)?(/|$)")
  message(FATAL_ERROR "ZARVO_API_BASE_URL must be an https address (or http on 127.0.0.1/localhost): '${ZARVO_API_BASE_URL}'")
endif()

# A build with the test suites never talks to the service: its built-in address is a
# port on the loopback interface that nobody may listen on (below 1024), so a request a
# test did not point at its fake fails at once and reaches nothing. The program as
# shipped is built without the suites and keeps ZARVO_API_BASE_URL.
if(ZARVO_BUILD_TESTS)
  set(ZARVO_BUILT_IN_API_BASE_URL "http://127.0.0.1:9/api/v1/")
else()
  set(ZARVO_BUILT_IN_API_BASE_URL "${ZARVO_API_BASE_URL}")
endif()
message(STATUS "Built-in service address: ${ZARVO_BUILT_IN_API_BASE_URL}")

if(NOT ZARVO_WEB_URL MATCHES "^https://[^/]+")
  message(FATAL_ERROR "ZARVO_WEB_URL must be an https origin: '${ZARVO_WEB_URL}'")
endif()
if(NOT ZARVO_WHATSAPP_CHAT_URL MATCHES "^https://[^/]+/")
  message(FATAL_ERROR "ZARVO_WHATSAPP_CHAT_URL must be an https address ending in a path: '${ZARVO_WHATSAPP_CHAT_URL}'")
endif()
