# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads), tests run under wine.
#
#   cmake -S . -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DQUILLET_WINDOWS_SYSROOT=/path/to/sysroot -DQUILLET_BUILD_GUI=OFF -DQUILLET_BUILD_BENCH=OFF
#
# For the window it is chain-loaded by Qt's own toolchain file (see quillet_windows_gui_build in
# scripts/windows.sh) with -DQUILLET_WINDOWS_SHARED_RUNTIME=ON.
#
# QUILLET_WINDOWS_SYSROOT (optional) holds what Debian does not ship for mingw: GoogleTest built
# with this toolchain and the header-only nlohmann-json and CLI11 (scripts/windows.sh prepares it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLET_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLET_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLET_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLET_MINGW_TRIPLE}-windres)

# Try-compile projects read this file again: hand the sysroot and the runtime choice on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLET_WINDOWS_SYSROOT QUILLET_WINDOWS_SHARED_RUNTIME)
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLET_MINGW_TRIPLE})
if(QUILLET_WINDOWS_SYSROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH "${QUILLET_WINDOWS_SYSROOT}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe a clinic can copy: libstdc++, libgcc and winpthread linked in. Not for the window:
# Qt's DLLs use the runtime DLLs, and a process must hold one C++ runtime, so the build against
# Qt (QUILLET_WINDOWS_SHARED_RUNTIME, set by scripts/windows.sh) links them as DLLs too.
if(NOT QUILLET_WINDOWS_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# CTest (and GoogleTest's test discovery) run the Windows programs under wine, with the address
# space laid out without randomness (setarch -R, inherited by every process wine starts from it).
# Debian's wine 8 has no preloader to keep 0x7ffe0000 free for the page Windows shares with every
# process: its loader sits at 0x7d000000, and recent kernels start a program's heap at a random
# place up to 1 GB above its end, so about one wine start in a few thousand finds its heap on that
# page and exits at once with status 1 ("failed to map the shared user data", silent under
# WINEDEBUG=-all): a test failing in 0.00 s with no output, or a driver run from a test not started.
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  set(CMAKE_CROSSCOMPILING_EMULATOR setarch -R wine)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
# Wine shows the host's root as drive Z:; tests that carry host paths into a Windows program
# prefix them with this.
set(QUILLET_HOST_DRIVE "Z:")
