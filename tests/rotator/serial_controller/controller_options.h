// SPDX-License-Identifier: GPL-3.0-or-later
// The test controller's command line: long options (--name VALUE or
// --name=VALUE), --help, and one line of reason for a bad one.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace moontrack::rotator::test {

struct ControllerSettings {
  std::string path_file;  // where to write the port's path; empty: standard output
  std::string link;       // a symbolic link to the port, removed when it goes
  std::string log;        // the log of commands and answers; empty: none
  double az_rate_deg_s = 2.0;
  double el_rate_deg_s = 1.0;
  double start_az_deg = 0.0;
  double start_el_deg = 0.0;
  bool silent = false;
  std::optional<double> silent_after_s;  // answers until then, never after
  std::optional<std::pair<int, int>> reading;  // every reading answers this, whatever the position
  bool garbage = false;
  double reply_delay_s = 0.0;
  std::optional<double> close_after_s;
  bool help = false;
};

// Given: the arguments after the program's name.
// Returns: the reason the first bad one is wrong, or none with `settings` filled.
std::optional<std::string> read_controller_options(const std::vector<std::string>& args,
                                                   ControllerSettings& settings);

std::string controller_help_text();

}  // namespace moontrack::rotator::test
