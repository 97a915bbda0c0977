// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminal.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace moontrack {

namespace {

// Written before any handler that reads them is installed or can run: the
// settings first, then terminal_fd, then the flags.
int terminal_fd = -1;
struct termios saved_settings;
struct termios raw_settings;
volatile std::sig_atomic_t run_owns_terminal = 0;  // from enter_raw_mode to restore_terminal

// A process outside the foreground process group of its controlling terminal
// must not change its settings: tcsetattr would stop it with SIGTTOU, and the
// settings in force belong to the foreground job. A terminal that is not the
// controlling one (tcgetpgrp fails) has no such rule.
bool in_background() {
  const pid_t foreground = tcgetpgrp(terminal_fd);
  return foreground >= 0 && foreground != getpgrp();
}

// TCSADRAIN waits for the output to drain, and a signal ends that wait with
// EINTR before the settings are changed: try again.
int set_settings(int fd, int when, const struct termios& settings) {
  int result = 0;
  do {
    result = tcsetattr(fd, when, &settings);
  } while (result != 0 && errno == EINTR);
  return result;
}

void apply(const struct termios& settings, int when) {
  if (terminal_fd >= 0 && !in_background()) set_settings(terminal_fd, when, settings);
}

}  // namespace

bool enter_raw_mode(int fd) {
  if (isatty(fd) != 1) return false;
  if (tcgetattr(fd, &saved_settings) != 0) return false;
  raw_settings = saved_settings;
  raw_settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR |
                                                  IGNCR | ICRNL | IXON | IXOFF);
  raw_settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_settings.c_cflag |= CS8;
  raw_settings.c_cc[VMIN] = 1;
  raw_settings.c_cc[VTIME] = 0;
  terminal_fd = fd;
  run_owns_terminal = 1;
  if (set_settings(fd, TCSADRAIN, raw_settings) != 0) {
    run_owns_terminal = 0;
    terminal_fd = -1;
    return false;
  }
  return true;
}

void restore_terminal() {
  if (run_owns_terminal == 0) return;
  apply(saved_settings, TCSADRAIN);
  run_owns_terminal = 0;
}

void restore_terminal_at_signal() {
  if (run_owns_terminal == 0) return;
  apply(saved_settings, TCSANOW);
  run_owns_terminal = 0;
}

void suspend_terminal() {
  if (run_owns_terminal != 0) apply(saved_settings, TCSANOW);
}

void resume_terminal() {
  if (run_owns_terminal != 0) apply(raw_settings, TCSANOW);
}

void discard_typeahead() {
  if (terminal_fd >= 0) tcflush(terminal_fd, TCIFLUSH);
}

}  // namespace moontrack
