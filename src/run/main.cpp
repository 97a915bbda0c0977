// SPDX-License-Identifier: GPL-3.0-or-later
// moontrack: Moon position tables for Earth-Moon-Earth stations.
#include <cstddef>
#include <span>
#include <string_view>
#include <unistd.h>

#include "printer/printer_device.h"
#include "run/command_line.h"
#include "run/program.h"

namespace {

// Writes all of `text`, or as much as the descriptor takes.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* const* first = argc > 0 ? argv + 1 : argv;
  const std::span<const char* const> arguments(first,
                                               static_cast<std::size_t>(argc > 1 ? argc - 1 : 0));
  const moontrack::CommandLine line =
      moontrack::read_command_line(arguments, MOONTRACK_VERSION, moontrack::printer_setting);
  if (line.run_dialogue) return moontrack::run_program();
  write_all(STDOUT_FILENO, line.out);
  write_all(STDERR_FILENO, line.err);
  return line.exit_status;
}
