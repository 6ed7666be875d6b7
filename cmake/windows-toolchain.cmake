# Cross-builds the program for 64-bit Windows: Debian's Clang 14 against mingw-w64's GCC 12
# runtime (libstdc++ with posix threads, the one the SDK's libraries are built with), linking the
# libraries that scripts/windows-sdk builds into ZARVO_WINDOWS_SDK (default /opt/zarvo-windows-sdk).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(ZARVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(ZARVO_MINGW_ROOT /usr/${ZARVO_MINGW_TRIPLE})
set(ZARVO_MINGW_GCC_DIR /usr/lib/gcc/${ZARVO_MINGW_TRIPLE}/12-posix)
if(DEFINED ENV{ZARVO_WINDOWS_SDK})
  set(ZARVO_WINDOWS_SDK "$ENV{ZARVO_WINDOWS_SDK}")
else()
  set(ZARVO_WINDOWS_SDK /opt/zarvo-windows-sdk)
endif()

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${ZARVO_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ZARVO_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${ZARVO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZARVO_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZARVO_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Clang does not recognise Debian's GCC folder named "12-posix", so libstdc++ is named here;
# the sysroot keeps the build machine's /usr/include out.
set(_zarvo_mingw_flags
    "--sysroot=${ZARVO_MINGW_ROOT} -isystem ${ZARVO_MINGW_GCC_DIR}/include/c++"
    "-isystem ${ZARVO_MINGW_GCC_DIR}/include/c++/${ZARVO_MINGW_TRIPLE}"
    "-isystem ${ZARVO_MINGW_GCC_DIR}/include/c++/backward")
string(JOIN " " _zarvo_mingw_flags ${_zarvo_mingw_flags})
set(CMAKE_C_FLAGS_INIT "--sysroot=${ZARVO_MINGW_ROOT}")
set(CMAKE_CXX_FLAGS_INIT "${_zarvo_mingw_flags}")
foreach(_kind EXE SHARED MODULE)
  set(CMAKE_${_kind}_LINKER_FLAGS_INIT "--sysroot=${ZARVO_MINGW_ROOT} -L${ZARVO_MINGW_GCC_DIR}")
endforeach()
# libstdc++'s threads are winpthreads'.
set(CMAKE_CXX_STANDARD_LIBRARIES "-lpthread")

set(CMAKE_FIND_ROOT_PATH ${ZARVO_WINDOWS_SDK} ${ZARVO_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, rcc, uic) are Debian's Qt of the same version, run on the build machine.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# Programs built here run under wine (the tests through CTest).
find_program(ZARVO_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZARVO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARVO_WINE64})
endif()
