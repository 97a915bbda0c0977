/*
 * Builds the failure report and ends a run in a fixed order. terminate_run closes the printer,
 * then after a failure or break on an interactive console it prompts and waits for a key. The
 * terminal is restored last, once all output is flushed.
 */
#include "textio/termination.h"

#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "textio/printer_stream.h"
#include "textio/terminal.h"

namespace moontrack {

namespace {

// How long the key prompt waits before it listens, so that a key still held
// from the typing before is not taken as the answer.
constexpr int prompt_pause_ms = 300;

void wait_for_any_key(int fd) {
  for (;;) {
    unsigned char b = 0;
    const ssize_t n = ::read(fd, &b, 1);
    // End of input (0) counts as an answer, so a closed input cannot hold up the exit; only an
    // interrupted read is repeated.
    if (n == 1 || n == 0) return;
    if (errno != EINTR) return;
  }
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

void report_break(Console& console) { write_console_raw(console, "*Break*"); }

int terminate_run(Console& console, PrinterStream& printer, RunEnd how) {
  close_printer(printer);
  if (how != RunEnd::normal && console_is_interactive(console)) {
    write_console_raw(console, "\r\nHit any key to return to system");
    flush_console(console);
    // Without descriptors poll only sleeps; keys arriving meanwhile are dropped by the discard
    // that follows.
    poll(nullptr, 0, prompt_pause_ms);
    discard_typeahead();
    wait_for_any_key(console.in_fd);
    write_console_raw(console, "\r\n");
  }
  flush_console(console);
  restore_terminal();
  return 0;
}

}  // namespace moontrack
