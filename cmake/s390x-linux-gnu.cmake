# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit IBM Z Linux (s390x) with Debian's
# g++-s390x-linux-gnu; the tests run under qemu-user. The target is big-endian
# and its long double is IEEE binary128.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(MOONTRACK_TARGET_SYSROOT /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${MOONTRACK_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader looks in the sysroot first: where Debian's multiarch C library
# of the target is installed too, the two must not be mixed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L ${MOONTRACK_TARGET_SYSROOT}
  -E LD_LIBRARY_PATH=${MOONTRACK_TARGET_SYSROOT}/lib)
