// SPDX-License-Identifier: GPL-3.0-or-later
// The standard descriptors 0, 1 and 2 of a program started with one of them
// closed (`>&-`): the first file anything opens would take the lowest free
// number, and a library that opens a socket before main would then receive
// the program's output. Each one found closed is taken by /dev/null, opened
// so that it behaves for the program as the closed one would: standard input
// reads an end of file; a write to standard output or error fails with
// EBADF (the descriptor is open for reading only), so that a closed standard
// output is still reported as an output that cannot be written.
#pragma once

namespace moontrack::sys {

// The bits of standard_descriptors_closed(): which were found closed.
inline constexpr unsigned input_was_closed = 1U << 0;
inline constexpr unsigned output_was_closed = 1U << 1;
inline constexpr unsigned error_was_closed = 1U << 2;

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, as
// above; one that is open is left as it is.
// Returns: the bits of the descriptors that were closed.
// Notes: 1. Only system calls, no allocation and no use of the C or C++
//           library's streams: it is meant to run first of all, from the
//           executable's .preinit_array (see
//           preinit_standard_descriptors), before the constructors of the
//           shared libraries.
//        2. Without /dev/null (a bare chroot) a closed descriptor stays
//           closed.
unsigned open_closed_standard_descriptors();

// The signature of an entry of .preinit_array, for an executable's
//   [[gnu::section(".preinit_array"), gnu::used]] static constexpr
//   sys::PreinitEntry entry = sys::preinit_standard_descriptors;
using PreinitEntry = void (*)(int, char**, char**);
void preinit_standard_descriptors(int argc, char** argv, char** envp);

}  // namespace moontrack::sys
