# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 32-bit ARM Linux with hardware floating point (armhf,
# Raspberry Pi OS 32-bit) with Debian's g++-arm-linux-gnueabihf; the tests run
# under qemu-user. The target's long double is double (53 bits).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(MOONTRACK_TARGET_SYSROOT /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH ${MOONTRACK_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader looks in the sysroot first: where Debian's multiarch C library
# of the target is installed too, the two must not be mixed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L ${MOONTRACK_TARGET_SYSROOT}
  -E LD_LIBRARY_PATH=${MOONTRACK_TARGET_SYSROOT}/lib)
