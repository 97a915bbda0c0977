// SPDX-License-Identifier: GPL-3.0-or-later
// moontrack: Moon position tables for Earth-Moon-Earth stations.
#include <cstddef>
#include <span>

#include "printer/printer_device.h"
#include "run/command_line.h"
#include "run/program.h"
#include "sys/descriptors.h"
#include "sys/standard_descriptors.h"

// Closed standard descriptors are taken by /dev/null before anything else
// runs, the constructors of the shared libraries included, so that no file a
// library opens becomes standard output.
[[gnu::section(".preinit_array"), gnu::used]] static constexpr moontrack::sys::PreinitEntry
    open_standard_descriptors = moontrack::sys::preinit_standard_descriptors;

int main(int argc, char** argv) {
  const char* const* first = argc > 0 ? argv + 1 : argv;
  const std::span<const char* const> arguments(first,
                                               static_cast<std::size_t>(argc > 1 ? argc - 1 : 0));
  const moontrack::CommandLine line =
      moontrack::read_command_line(arguments, MOONTRACK_VERSION, moontrack::printer_setting);
  if (line.run_dialogue) return moontrack::run_program();
  // As much as each stream takes: a stream that fails leaves nowhere to say so.
  moontrack::sys::write_all(moontrack::sys::standard_output, line.out);
  moontrack::sys::write_all(moontrack::sys::standard_error, line.err);
  return line.exit_status;
}
