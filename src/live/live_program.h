// SPDX-License-Identifier: GPL-3.0-or-later
// The live program from its arguments to its exit status.
#pragma once

namespace moontrack {

// Reads the options (configuration file, then the command line), then runs
// the screen on a terminal or writes the lines elsewhere. Returns the exit
// status: 0, 2 for a usage mistake (one line on standard error, nothing on
// standard output), 1 for a failure of the work. Ends by the signal itself
// after SIGTERM or SIGHUP, once the terminal is restored.
int run_live_program(int argc, char** argv);

}  // namespace moontrack
