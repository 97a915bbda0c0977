// SPDX-License-Identifier: GPL-3.0-or-later
// For builds under AddressSanitizer only (CMakeLists.txt compiles it into
// each program that links the live side's base): blocks that the libraries
// we drive keep, and the leak checker counts as lost, though they are not
// the program's to free.
//  - fontconfig, which cairo asks for the chart's fonts, keeps what it read
//    of the system's fonts for the life of the process;
//  - Hamlib 4.5 does not free two blocks of its network client's open when
//    the daemon's connection dies before the close (about 750 bytes each
//    time a rig through rigctld is lost).
// A leak of our own still fails the run. That the checker passed over them
// is not printed, so a program's standard error stays its own.
extern "C" const char* __lsan_default_suppressions();  // NOLINT: the checker's hook
extern "C" const char* __lsan_default_options();       // NOLINT: the checker's hook

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libhamlib.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
