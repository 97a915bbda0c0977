// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/command_line.h"

#include <cstdio>

namespace moontrack {

namespace {

constexpr std::string_view help_option = "--help";
constexpr std::string_view version_option = "--version";

// The doubled backslashes leave \n in the printed example, which the shell's printf then turns
// into the line ends between answers.
constexpr std::string_view usage_text =
    "Usage: moontrack [--help | --version]\n"
    "\n"
    "Tabulates the Moon's azimuth, elevation, Greenwich hour angle and\n"
    "declination for an amateur-radio Earth-Moon-Earth station, day by day, on\n"
    "the terminal and, on request, on the printer.\n"
    "\n"
    "It takes no arguments: it asks its questions (call sign, hard copy,\n"
    "position, printing increment, dates) and reads the answers, typed or from\n"
    "a file or a pipe, one answer a line:\n"
    "\n"
    "  printf 'QX9Z\\nN\\n60\\n\\n7,17,1982\\n1\\nN\\n' | moontrack\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and where hard copy goes, and exit\n"
    "\n"
    "The manual: man moontrack (in the source tree: man -l build/moontrack.1).\n";

// An argument as it can be shown on a terminal: bytes other than printable
// ASCII are written as \xHH, so that no argument sends control sequences.
std::string shown(std::string_view argument) {
  std::string text;
  for (const char ch : argument) {
    // Where char is signed, a byte such as 0xE9 is negative and would print as FFFFFFE9 without
    // this cast.
    const auto code = static_cast<unsigned char>(ch);
    // The backslash is escaped too, so a typed \x1B comes out as \x5Cx1B and cannot be mistaken
    // for a real escape byte.
    if (code >= 32 && code < 127 && ch != '\\') {
      text.push_back(ch);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(code));
      text += escaped;
    }
  }
  return text;
}

}  // namespace

std::string hard_copy_destination(std::string_view printer_setting) {
  constexpr std::string_view spooler = "cups";
  if (printer_setting == spooler) return "the default destination of the CUPS print spooler";
  // substr stops at the end of a shorter setting, so nothing throws. "cups:lab" yields "lab",
  // while "cupsx" has no colon and counts as a device path.
  if (printer_setting.substr(0, spooler.size() + 1) == "cups:") {
    return "the CUPS print spooler destination " +
           std::string(printer_setting.substr(spooler.size() + 1));
  }
  return "the character device " + std::string(printer_setting);
}

// Prints nothing and ends nothing itself: the texts and the exit status go back in the result.
CommandLine read_command_line(std::span<const char* const> arguments, std::string_view version,
                              std::string_view printer_setting) {
  CommandLine line;
  if (arguments.empty()) return line;
  line.run_dialogue = false;
  // Every argument is checked before one is answered, so "--help --bad" gives status 2 and no help
  // text.
  for (const char* argument : arguments) {
    const std::string_view text = argument;
    if (text != help_option && text != version_option) {
      line.exit_status = 2;
      line.err = "moontrack: unknown argument '" + shown(text) + "' (try 'moontrack --help')\n";
      return line;
    }
  }
  // The first of the two decides, as in other programs.
  if (std::string_view(arguments.front()) == help_option) {
    line.out = usage_text;
  } else {
    // The loop let only the two options through, so the first argument here is --version, even in
    // "--version --help".
    line.out = "moontrack " + std::string(version) + "\n";
    line.out += "Hard copy goes to " + hard_copy_destination(printer_setting) + ".\n";
  }
  return line;
}

}  // namespace moontrack
