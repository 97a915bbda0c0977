// SPDX-License-Identifier: GPL-3.0-or-later
// The live program of the whole-program tests, with arguments and a
// configuration folder of the test's own, so that no configuration file of
// the user's gets in.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/text_lines.h"

namespace moontrack::e2e {

// A test of the live program skips where it is not built.
#ifndef MOONTRACK_E2E_LIVE_BINARY
#define SKIP_WITHOUT_LIVE() GTEST_SKIP() << "moontrack-live is not built (liberfa-dev missing)"
#else
#define SKIP_WITHOUT_LIVE() (void)0
#endif

#ifdef MOONTRACK_E2E_LIVE_BINARY
inline const std::string live_binary = MOONTRACK_E2E_LIVE_BINARY;
#else
inline const std::string live_binary = "/nonexistent/moontrack-live";
#endif

// A configuration folder that holds nothing.
inline const std::string no_configuration = "/nonexistent/moontrack-tests";

// Given: the command-line arguments `args` and `config_home`, the folder the
//   program takes for XDG_CONFIG_HOME.
// Returns: the description of the live program's run with standard input
//   from /dev/null, standard output and error into pipes; put it on a
//   terminal with on_terminal().
harness::ChildSpec live_program(std::vector<std::string> args,
                                const std::string& config_home = no_configuration);

// Runs the live program as live_program() describes it; with `stop_after`
// above zero it is sent SIGTERM once that many lines have come out. Killed
// after `limit`.
harness::Result run_live(std::vector<std::string> args, const std::string& config_home,
                         int stop_after = 0,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

// A fresh empty folder under /tmp, for XDG_CONFIG_HOME; removed when the
// tests end.
std::string scratch_folder();

}  // namespace moontrack::e2e
