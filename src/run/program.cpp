// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/program.h"

#include <new>

#include "run/dialogue.h"
#include "run/run_context.h"
#include "console/console.h"
#include "console/operator_keys.h"
#include "printer/printer_stream.h"
#include "terminal/terminal.h"
#include "console/termination.h"

namespace moontrack {

RunEnd run_session(RunContext& run) {
  try {
    run_dialogue(run);
    return RunEnd::normal;
  } catch (const RunFailure& failure) {
    report_failure(run.console, failure);
    return RunEnd::failure;
  } catch (const RunBreak&) {
    report_break(run.console);
    return RunEnd::broken;
  } catch (const std::bad_alloc&) {
    try {
      report_out_of_memory(run.console);
    } catch (const OutputLost&) {
      return RunEnd::output_lost;
    }
    return RunEnd::out_of_memory;
  } catch (const OutputLost&) {
    return RunEnd::output_lost;
  }
}

int run_program() {
  static Console console;
  init_console(console, 0, 1);
  PrinterStream& printer = printer_stream();
  console.echo_fn = echo_char_to;
  console.echo_target = &printer;
  console.echo_on = &printer.echo_to_printer;
  console.echo_pause_fn = end_echo_copy_of;

  // The handlers come first, so that the terminal is given back however the
  // process ends from the moment it is in raw mode.
  install_run_signals(&printer.fd);
  if (console.stdin_is_console) enter_raw_mode(console.in_fd);
  watch_operator_keys(console, &printer.echo_to_printer);

  RunContext run{console, printer, RunSettings{}, PageCounters{}};
  printer.station_name = &run.settings.station_name;  // for a spooler job's title
  RunEnd how = RunEnd::normal;
  try {
    how = run_session(run);
  } catch (...) {
    // Nothing else is expected here; should it come all the same, the process
    // ends by it, but not with the terminal left in raw mode.
    try {
      flush_console(console);
    } catch (const OutputLost&) {
    }
    close_printer(printer);
    stop_watching_operator_keys();
    restore_terminal();
    throw;
  }
  return terminate_run(console, printer, how);
}

}  // namespace moontrack
