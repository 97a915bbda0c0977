// SPDX-License-Identifier: GPL-3.0-or-later
// For builds under AddressSanitizer only (cmake/chart.cmake compiles it into
// each program that links the chart): fontconfig, which cairo asks for the
// chart's fonts, keeps what it read of the system's fonts for the life of
// the process in blocks the leak checker counts as lost. They are not the
// program's to free, so the checker is told to pass over them; a leak of
// our own still fails the run.
extern "C" const char* __lsan_default_suppressions();  // NOLINT: the checker's hook

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
