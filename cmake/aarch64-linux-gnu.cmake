# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit ARM Linux (Raspberry Pi stations) with Debian's
# g++-aarch64-linux-gnu; the tests run under qemu-user. The target's long
# double is IEEE binary128 (see MOONTRACK_SOFT_TRIG for its trigonometry).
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
#
# qemu's default CPU model computes every pointer signature and check
# (the branch protection of hardening.cmake signs each return address) with
# the full cipher in software, which took about half the emulated time. The
# same model without pointer authentication runs those instructions as the
# no-ops they are on a processor without it, and everything else as before.
# QEMU_CPU in the environment at configure time chooses another model.
if(DEFINED ENV{QEMU_CPU})
  set(MOONTRACK_QEMU_CPU "$ENV{QEMU_CPU}")
else()
  set(MOONTRACK_QEMU_CPU "max,pauth=off")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -cpu ${MOONTRACK_QEMU_CPU}
  -L ${MOONTRACK_TARGET_SYSROOT} -E LD_LIBRARY_PATH=${MOONTRACK_TARGET_SYSROOT}/lib)
