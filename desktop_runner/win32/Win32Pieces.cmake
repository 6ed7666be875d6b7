# The Windows pieces of the program, for the Windows build and for the wine test that
# compiles them with mingw-w64 on Linux: plain Win32 C++ (no Qt) and the resource
# script with the icon, the version information and the manifest.
set(ZARVO_WIN32_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZARVO_WIN32_SOURCES
  ${ZARVO_WIN32_DIR}/command_line.cpp
  ${ZARVO_WIN32_DIR}/console.cpp
  ${ZARVO_WIN32_DIR}/program_icon.cpp
  ${ZARVO_WIN32_DIR}/program_folder.cpp
  ${ZARVO_WIN32_DIR}/title_bar_theme.cpp)
set(ZARVO_WIN32_LIBRARIES advapi32 dwmapi shell32 user32)
set(ZARVO_WIN32_RESOURCE_SCRIPT ${ZARVO_WIN32_DIR}/zarvo.rc)

# The version for the resource script, from the build settings: "1.4.5+10" and 1,4,5,10.
string(REGEX MATCHALL "[0-9]+" _zarvo_version_parts "${ZARVO_VERSION_NAME}")
list(APPEND _zarvo_version_parts 0 0 0)
list(SUBLIST _zarvo_version_parts 0 3 _zarvo_version_parts)
list(APPEND _zarvo_version_parts ${ZARVO_BUILD_NUMBER})
list(JOIN _zarvo_version_parts "," ZARVO_VERSION_NUMBERS)
set(ZARVO_VERSION_TEXT "${ZARVO_VERSION_NAME}+${ZARVO_BUILD_NUMBER}")
set(ZARVO_WIN32_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/win32)
configure_file(${ZARVO_WIN32_DIR}/zarvo_version.h.in ${ZARVO_WIN32_GENERATED_DIR}/zarvo_version.h @ONLY)
set(ZARVO_WIN32_INCLUDE_DIRS ${ZARVO_WIN32_DIR} ${ZARVO_WIN32_GENERATED_DIR})
