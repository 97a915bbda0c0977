// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/screen_signals.h"

#include <cerrno>
#include <csignal>

#include "terminal/terminal.h"

namespace moontrack {

namespace {

volatile std::sig_atomic_t end_signal = 0;
volatile std::sig_atomic_t end_signal_count = 0;  // how many have come
volatile std::sig_atomic_t redraw_wanted = 0;

constexpr int end_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void on_end_signal(int signal_number) {
  end_signal = signal_number;
  end_signal_count = end_signal_count + 1;
}

void on_continue(int) {
  resume_terminal();
  redraw_wanted = 1;
}

// The terminal changed its size: the screen is drawn again to fit.
void on_resize(int) { redraw_wanted = 1; }

void on_terminal_stop(int) {
  const int saved = errno;
  suspend_terminal();
  // Stop by the default action, here and now: the signal is let through
  // while its handler runs, and the process stops inside raise.
  sys::default_action(SIGTSTP);
  sys::unblock_signals(sys::signal_set({SIGTSTP}));
  sys::raise_signal(SIGTSTP);
  // Continued.
  sys::install_handler(SIGTSTP, on_terminal_stop, sys::signal_set({}), sys::Waits::interrupted);
  resume_terminal();
  redraw_wanted = 1;
  errno = saved;
}

}  // namespace

sys::SignalSet install_screen_signals() {
  const sys::SignalSet none = sys::signal_set({});
  for (const int s : end_signals) {
    sys::install_handler_unless_ignored(s, on_end_signal, none, sys::Waits::interrupted);
  }
  sys::install_handler(SIGCONT, on_continue, none, sys::Waits::interrupted);
  sys::install_handler(SIGTSTP, on_terminal_stop, none, sys::Waits::interrupted);
  sys::install_handler(SIGWINCH, on_resize, none, sys::Waits::interrupted);
  sys::SignalSet during_wait =
      sys::block_signals(sys::signal_set({SIGINT, SIGQUIT, SIGTERM, SIGHUP}));
  for (const int s : end_signals) during_wait = sys::without(during_wait, s);
  return during_wait;
}

int end_signal_arrived() { return end_signal; }

int end_signals_received() { return end_signal_count; }

bool redraw_requested() { return redraw_wanted != 0; }

bool take_redraw_request() {
  if (redraw_wanted == 0) return false;
  redraw_wanted = 0;
  return true;
}

void end_by_end_signal() {
  const int s = end_signal;
  if (s != SIGTERM && s != SIGHUP && s != SIGINT) return;
  sys::end_by_signal(s);
}

}  // namespace moontrack
