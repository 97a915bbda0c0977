// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/operator_keys.h"

#include <cerrno>

#include "numeric/program_line.h"
#include "numeric/run_failure.h"
#include "sys/descriptors.h"
#include "sys/waits.h"
#include "terminal/process_signals.h"
#include "terminal/terminal.h"

namespace moontrack {

namespace {

// What the operator keys have asked for and the run has not yet carried out.
struct KeyWatch {
  Console* console = nullptr;    // the console whose keys are watched
  bool* echo_switch = nullptr;   // the printer echo flag the echo key switches
  bool pause_pending = false;    // a pause key came: the next key only ends the pause
  bool break_pending = false;    // a break key or signal came
};

KeyWatch watch;

// Sorts the bytes read from the terminal: the keys that act are taken out,
// the others are kept as typed-ahead keys.
void filter_keys(Console& console, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (watch.break_pending) return;  // the break discards whatever follows
    if (watch.pause_pending) {
      watch.pause_pending = false;    // any key ends the pause and is discarded
      continue;
    }
    switch (b) {
      case break_key: watch.break_pending = true; continue;
      case pause_key: watch.pause_pending = true; continue;
      case echo_key:
        if (watch.echo_switch != nullptr) *watch.echo_switch = !*watch.echo_switch;
        break;
      default: break;
    }
    console.in_buffer.push_back(static_cast<char>(b));
  }
}

// Reads whatever the terminal has ready, without blocking.
void read_ready_keys(Console& console) {
  for (;;) {
    const int ready =
        sys::wait_ready(console.in_fd, sys::Ready::to_read, sys::limit_ms(0), nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char buf[4096];
    const long n = sys::read_some(console.in_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Another reader took the bytes first, on a terminal that another holder
    // of the open file made non-blocking: nothing is ready after all.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      console.in_eof = true;  // hung up, or closed
      return;
    }
    if (console.in_pos >= console.in_buffer.size()) {
      console.in_buffer.clear();
      console.in_pos = 0;
    }
    filter_keys(console, buf, static_cast<std::size_t>(n));
  }
}

void take_break_signal() {
  if (break_signal_arrived == 0) return;
  break_signal_arrived = 0;
  if (watch.pause_pending) {
    watch.pause_pending = false;  // a break during a pause only ends the pause
  } else {
    watch.break_pending = true;
  }
}

// Waits until a key or a break signal ends the pause. The break signals are
// held back while the flag is looked at and let through only inside the wait,
// so that one arriving just before the wait cannot be missed.
void wait_out_pause(Console& console) {
  flush_console(console);
  const BreakSignalHold hold;
  while (watch.pause_pending && !console.in_eof) {
    if (break_signal_arrived != 0) {
      take_break_signal();
      break;
    }
    const int ready =
        sys::wait_ready(console.in_fd, sys::Ready::to_read, sys::WaitLimit{}, &hold.during_wait);
    if (ready > 0) {
      read_ready_keys(console);
    } else if (ready < 0 && errno != EINTR) {
      break;
    }
  }
  watch.pause_pending = false;
}

// Carries out what the keys asked for: first a pause, then a break.
void settle_keys(Console& console) {
  take_break_signal();
  if (watch.pause_pending) wait_out_pause(console);
  if (watch.break_pending) {
    watch.break_pending = false;
    console.in_buffer.clear();
    console.in_pos = 0;
    discard_typeahead();
    throw RunBreak{};
  }
}

}  // namespace

void watch_operator_keys(Console& console, bool* echo_switch) {
  watch = KeyWatch{};
  watch.console = &console;
  watch.echo_switch = echo_switch;
  if (console.stdin_is_console) {
    start_input_signals(console.in_fd);
    // Keys typed before the watching began raised no signal.
    operator_keys_arrived = 1;
  }
}

void stop_watching_operator_keys() {
  stop_input_signals();
  watch.console = nullptr;
}

void collect_terminal_input(Console& console) {
  read_ready_keys(console);
  settle_keys(console);
}

bool break_waiting(Console& console) {
  if (operator_keys_arrived == 0) return false;
  if (watch.console != &console) return break_signal_arrived != 0;  // watching has ended
  if (console.stdin_is_console) read_ready_keys(console);
  take_break_signal();
  return watch.break_pending;
}

void act_on_operator_keys() {
  operator_keys_arrived = 0;
  if (watch.console == nullptr) return;
  Console& console = *watch.console;
  if (console.stdin_is_console) read_ready_keys(console);
  settle_keys(console);
}

}  // namespace moontrack
