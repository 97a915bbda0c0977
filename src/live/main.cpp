// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_program.h"
#include "sys/standard_descriptors.h"

// Closed standard descriptors are taken by /dev/null before anything else
// runs: the constructors of the shared libraries come after this entry, and
// one of the rotator library's opens a socket, which would otherwise become
// standard output.
[[gnu::section(".preinit_array"), gnu::used]] static constexpr moontrack::sys::PreinitEntry
    open_standard_descriptors = moontrack::sys::preinit_standard_descriptors;

int main(int argc, char** argv) { return moontrack::run_live_program(argc, argv); }
