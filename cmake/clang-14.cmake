# The compiler every preset builds with: Debian 12's Clang 14, linked by its lld.
# GCC 12 miscompiles some coroutines (a braced temporary inside a co_await is released
# twice); docs/ARCHITECTURE.md, "Build and compiler", has the measurements.
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")
