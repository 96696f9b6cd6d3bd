# The 32-bit Windows console build, cross-compiled with Debian's MinGW-w64 (posix threads):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TAPIREX_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TAPIREX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAPIREX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAPIREX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAPIREX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe each, with the C++ run time and the threads library inside: nothing to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# GCC 12 for i686 warns of overflows in the copies of libstdc++ that it has inlined where
# none can happen (a string resized to six bytes, copied into sixteen); the POSIX build
# keeps these warnings.
#
# Doubles are computed in SSE2 registers, as on x86-64, not in the x87's 80 bits: the same
# arithmetic gives the same numbers, columns and texts as the POSIX build. Every processor
# that runs a Windows of this century has SSE2.
set(CMAKE_CXX_FLAGS_INIT "-Wno-stringop-overflow -Wno-restrict -msse2 -mfpmath=sse")
