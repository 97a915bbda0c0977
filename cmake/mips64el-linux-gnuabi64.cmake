# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit little-endian MIPS Linux (mips64el) with Debian's
# g++-mips64el-linux-gnuabi64; the tests run under qemu-user. The target's
# long double is IEEE binary128.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(CMAKE_C_COMPILER mips64el-linux-gnuabi64-gcc)
set(CMAKE_CXX_COMPILER mips64el-linux-gnuabi64-g++)
set(MOONTRACK_TARGET_SYSROOT /usr/mips64el-linux-gnuabi64)
set(CMAKE_FIND_ROOT_PATH ${MOONTRACK_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The loader looks in the sysroot first: where Debian's multiarch C library
# of the target is installed too, the two must not be mixed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips64el -L ${MOONTRACK_TARGET_SYSROOT}
  -E LD_LIBRARY_PATH=${MOONTRACK_TARGET_SYSROOT}/lib)
