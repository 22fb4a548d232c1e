# Cross build of the programs as 64-bit Windows executables with Debian's
# MinGW-w64 (g++-mingw-w64-x86-64-posix). GCC's long double there is the
# x87 80-bit type with a 64-bit significand that the programs' reals need;
# MSVC and clang-cl have none.
#   cmake --preset windows     (or -DCMAKE_TOOLCHAIN_FILE=this file)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CODING_MINGW_PREFIX x86_64-w64-mingw32)
# The posix flavour: its libstdc++ has std::thread and std::mutex (GoogleTest
# uses them), on winpthreads.
set(CMAKE_C_COMPILER ${CODING_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CODING_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${CODING_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CODING_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static: a program needs only the DLLs every Windows has (kernel32 and the
# C runtime msvcrt), not libstdc++, libgcc or winpthread beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Built programs and tests run under Wine, in a prefix of the build folder's
# own (made on first use), so that nothing outside the build is touched.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wine)
