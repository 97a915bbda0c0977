// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/termination.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/operator_keys.h"
#include "numeric/program_line.h"
#include "printer/printer_stream.h"
#include "sys/clocks.h"
#include "sys/descriptors.h"
#include "sys/waits.h"
#include "terminal/process_signals.h"
#include "terminal/terminal.h"

namespace moontrack {

namespace {

// How long the key prompt waits before it listens, so that a key still held
// from the typing before is not taken as the answer.
constexpr long prompt_pause_ms = 300;

// After a break, how long standard output may take nothing before the rest
// of the output is given up: the operator asked for the end, and a reader
// that has stalled must not hold it. A reader that is only slow loses nothing.
constexpr int break_output_limit_ms = 1000;

// Waits for one key, or a break signal. A key that sends several bytes (an
// arrow, a function key) is read whole, so none of it is left for the shell.
void wait_for_any_key(int fd) {
  const BreakSignalHold hold;
  while (break_signal_arrived == 0) {
    const int ready = sys::wait_ready(fd, sys::Ready::to_read, sys::WaitLimit{}, &hold.during_wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      char key[64];
      while (sys::read_some(fd, key, sizeof key) < 0 && errno == EINTR) {
      }
      sys::pause_for_ms(20);  // the rest of a sequence can follow a moment later
      discard_typeahead();
    }
    break;
  }
  break_signal_arrived = 0;
}

void discard_console_input(Console& console) {
  console.in_buffer.clear();
  console.in_pos = 0;
  discard_typeahead();
}

// The printer's descriptor for the termination signals, once they are installed.
const int* watched_printer_fd = nullptr;

// SIGTERM and SIGHUP: an open spooler job is cancelled and the printer closed
// before the process ends.
void end_printer_at_signal() {
  cancel_printer_at_signal();
  if (watched_printer_fd != nullptr && *watched_printer_fd >= 0) {
    sys::close_descriptor(*watched_printer_fd);
  }
}

}  // namespace

void install_run_signals(const int* printer_fd) {
  watched_printer_fd = printer_fd;
  install_process_signals(ProcessSignalHooks{&operator_keys_arrived, end_printer_at_signal});
}

std::string failure_report_text(const RunFailure& failure) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X",
                static_cast<unsigned>(failure.message) + 1U, static_cast<unsigned>(failure.line));
  std::string text = "\r\n";
  text += failure_text(failure.message);
  text += " in line ";
  text += std::to_string(failure.line);
  text += " of module ";
  text += module_label;
  text += " at address ";
  text += address;
  text += "\r\n";
  return text;
}

void report_failure(Console& console, const RunFailure& failure) {
  write_console_raw(console, failure_report_text(failure));
}

void report_break(Console& console) {
  // After a character in the last column the cursor belongs to the next row,
  // as the console's own lazy wrap would have it.
  if (console.stream.column > console.stream.width) write_console_raw(console, "\r\n");
  write_console_raw(console, "*Break*");
}

void report_out_of_memory(Console& console) {
  // Written at once: appending to the output buffer could itself need memory.
  flush_console(console);
  write_console_raw(console, "\r\nOut of memory\r\n");
  flush_console(console);
}

int terminate_run(Console& console, PrinterStream& printer, RunEnd how) {
  // A break cancels a spooler job rather than print half a copy.
  close_printer(printer, how == RunEnd::broken ? PrinterEnd::cancel : PrinterEnd::finish);
  // The report first, then what the printer has to say about it.
  if (!printer.notes.empty()) {
    try {
      flush_console(console);
    } catch (const OutputLost&) {
    }
    write_printer_notes(printer);
  }
  // The keys are no longer sorted: the key prompt reads its one key itself.
  stop_watching_operator_keys();
  const bool ask_for_key = how == RunEnd::failure || how == RunEnd::broken;
  try {
    if (ask_for_key && console_is_interactive(console) && !console.out_lost) {
      write_console_raw(console, "\r\nHit any key to return to system");
      flush_console(console);
      sys::pause_for_ms(prompt_pause_ms);
      discard_console_input(console);
      wait_for_any_key(console.in_fd);
      write_console_raw(console, "\r\n");
    }
    flush_console_at_end(console, how == RunEnd::broken ? break_output_limit_ms : -1);
  } catch (const OutputLost&) {
    // Noted in the console; ends the run below, once the terminal is back.
  }
  restore_terminal();
  if (!console.out_lost) return 0;
  if (console.out_error == EPIPE) end_by_broken_pipe();
  std::string line = "moontrack: cannot write standard output: ";
  line += std::strerror(console.out_error);
  line += "\n";
  // One attempt: standard error may be gone as well.
  [[maybe_unused]] const long written =
      sys::write_some(sys::standard_error, line.data(), line.size());
  return 1;
}

}  // namespace moontrack
