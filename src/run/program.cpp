#include "run/program.h"

#include "run/dialogue.h"
#include "run/run_context.h"
#include "textio/console.h"
#include "textio/printer_device.h"
#include "textio/printer_stream.h"
#include "textio/terminal.h"
#include "textio/termination.h"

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
  }
}

int run_program() {
  static Console console;
  init_console(console, 0, 1);
  PrinterStream& printer = printer_stream();
  console.echo_fn = echo_char_to;
  console.echo_target = &printer;
  console.echo_on = &printer.echo_to_printer;
  if (console.stdin_is_console) enter_raw_mode(console.in_fd);

  RunContext run{console, printer, RunSettings{}, PageCounters{}};
  const RunEnd how = run_session(run);
  return terminate_run(console, printer, how);
}

}  // namespace moontrack
