// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the live program with arguments: redirected (standard output and
// error into pipes), or on a pseudo-terminal as program_runner.h does for
// the table program.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "program_runner.h"

namespace moontrack::e2e {

struct LiveResult {
  std::string out;         // standard output
  std::string err;         // standard error
  int exit_status = -1;    // exit status, or -1 when it did not exit normally
  int term_signal = 0;     // the signal that ended it, if any
  bool timed_out = false;
};

// Runs the live program with `args`, standard input from /dev/null and the
// environment's XDG_CONFIG_HOME set to `config_home` (a folder without a
// configuration file unless the test wrote one). With `stop_after` above
// zero it is sent SIGTERM once that many lines have come out.
LiveResult run_live(const std::vector<std::string>& args, const std::string& config_home,
                    int stop_after = 0,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

// Starts the live program with `args` on a fresh 80x25 pseudo-terminal.
PtySession start_live_on_pty(const std::vector<std::string>& args,
                             const std::string& config_home);

// A fresh empty folder under /tmp, for XDG_CONFIG_HOME.
std::string scratch_folder();

}  // namespace moontrack::e2e
