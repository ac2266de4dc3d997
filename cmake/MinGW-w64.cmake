# Cross-building for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix, whose
# posix thread model gives std::thread and std::mutex):
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORN_MINGW_TRIPLE x86_64-w64-mingw32 CACHE STRING "The MinGW-w64 target triple")

find_program(CMAKE_CXX_COMPILER NAMES ${VORN_MINGW_TRIPLE}-g++-posix ${VORN_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${VORN_MINGW_TRIPLE}-gcc-posix ${VORN_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VORN_MINGW_TRIPLE}-windres REQUIRED)

# Libraries and packages come from the target's own tree beside the compiler, never the host's.
cmake_path(GET CMAKE_CXX_COMPILER PARENT_PATH compiler_bin)
cmake_path(APPEND compiler_bin .. ${VORN_MINGW_TRIPLE} OUTPUT_VARIABLE target_root)
cmake_path(NORMAL_PATH target_root)
set(CMAKE_FIND_ROOT_PATH ${target_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime linked in, so that an .exe runs on its own, without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and tools of the build run through Wine where it is installed.
find_program(VORN_WINE NAMES wine wine64)
if(VORN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORN_WINE})
endif()
