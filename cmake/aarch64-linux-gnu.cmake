# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit ARM Linux (Raspberry Pi stations) with Debian's
# g++-aarch64-linux-gnu; the tests run under qemu-user. The target's long
# double is IEEE binary128, so the build uses the C library's trigonometry.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(MOONTRACK_TARGET_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${MOONTRACK_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader looks in the sysroot first: where Debian's multiarch C library
# of the target is installed too, the two must not be mixed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${MOONTRACK_TARGET_SYSROOT}
  -E LD_LIBRARY_PATH=${MOONTRACK_TARGET_SYSROOT}/lib)
