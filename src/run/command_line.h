// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the program takes no arguments but --help and --version.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace moontrack {

// What the arguments ask for.
struct CommandLine {
  bool run_dialogue = true;  // no arguments: the program runs as always
  int exit_status = 0;       // otherwise: the status to end with at once
  std::string out;           // text for standard output
  std::string err;           // text for standard error
};

// Reads the arguments after the program's name. `version` is the program's
// version; `printer_setting` says where hard copy goes (see init_printer).
CommandLine read_command_line(std::span<const char* const> arguments, std::string_view version,
                              std::string_view printer_setting);

// Where hard copy goes, in words, for a printer setting: "cups", "cups:NAME"
// or a device path.
std::string hard_copy_destination(std::string_view printer_setting);

}  // namespace moontrack
