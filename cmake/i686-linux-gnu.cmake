# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 32-bit x86 Linux (i386) with Debian's g++-i686-linux-gnu;
# the tests run under qemu-user. The target's long double is the x87 80-bit
# format.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(MOONTRACK_TARGET_SYSROOT /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${MOONTRACK_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader looks in the sysroot first: where Debian's multiarch C library
# of the target is installed too, the two must not be mixed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L ${MOONTRACK_TARGET_SYSROOT}
  -E LD_LIBRARY_PATH=${MOONTRACK_TARGET_SYSROOT}/lib)
