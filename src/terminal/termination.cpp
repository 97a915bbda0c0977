// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/termination.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "terminal/operator_keys.h"
#include "printer/printer_stream.h"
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

void pause_for(long ms) {
  struct timespec left {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Waits for one key, or a break signal. A key that sends several bytes (an
// arrow, a function key) is read whole, so none of it is left for the shell.
void wait_for_any_key(int fd) {
  const BreakSignalHold hold;
  while (break_signal_arrived == 0) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ppoll(&p, 1, nullptr, &hold.during_wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      char key[64];
      while (::read(fd, key, sizeof key) < 0 && errno == EINTR) {
      }
      pause_for(20);  // the rest of a sequence can follow a moment later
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

}  // namespace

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
      pause_for(prompt_pause_ms);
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
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  return 1;
}

}  // namespace moontrack
