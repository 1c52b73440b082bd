# Cross build for arm64 (aarch64) Linux on an x86-64 Debian host:
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The compiler is Debian's g++-aarch64-linux-gnu; headers and libraries are
# the multiarch arm64 packages (qt6-base-dev:arm64, ...) in the host's own
# /usr. Qt's moc, rcc and uic run on the host, from the amd64 packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 packages live under the host's root, but only their
# aarch64-linux-gnu directories are the target's; programs are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt 6 takes its host tools from this prefix.
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Prefix of the host's Qt tools")
endif()

# Tests and other built programs run through qemu's user mode. No -L prefix:
# the arm64 dynamic loader and libc are the multiarch libc6:arm64 in /lib,
# where the binaries look for them anyway. The cross toolchain's own loader
# (under /usr/aarch64-linux-gnu) would come from another build of glibc than
# the libc.so.6 it then loads, and threads hang in pthread_create.
find_program(POLYPLOT_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${POLYPLOT_QEMU_AARCH64})
