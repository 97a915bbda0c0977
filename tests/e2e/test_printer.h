// SPDX-License-Identifier: GPL-3.0-or-later
// The printer of a whole-program test: a pseudo-terminal pair whose slave
// the program opens through the test printer path, a symbolic link.
#pragma once

#include <string>

#include "support/child_process.h"

namespace moontrack::e2e {

using harness::SideChannel;

struct TestPrinter {
  SideChannel side;       // the master side, read while the program runs
  int slave_hold = -1;    // the test's own slave descriptor: with it open the
                          // device never hangs up when the program lets go,
                          // so nothing it wrote last is lost
  std::string slave_path; // what the printer path points at
};

// Opens a fresh pseudo-terminal pair, in the settings a new terminal has,
// and points the test printer path at its slave.
TestPrinter attach_pty_printer();

// Closes the printer's descriptors and removes the printer path.
void detach_printer(TestPrinter& printer);

// Points the test printer path at `target`, replacing whatever was there.
void point_printer_at(const std::string& target);

// Removes the test printer path; nothing happens when there is none.
void remove_printer_path();

}  // namespace moontrack::e2e
