/*
 * Keeps two copies of one terminal's settings, as found and raw, and switches between them. A
 * successful enter_raw_mode must come first: it fills both copies and sets terminal_fd, without
 * which the other calls leave the terminal alone. From then on raw_in_force tells restore_terminal
 * and reenter_raw_mode whether there is anything to switch.
 */
#include "textio/terminal.h"

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace moontrack {

namespace {

// Written before a signal handler may read them, and only by this file.
int terminal_fd = -1;
struct termios saved_settings;
struct termios raw_settings;
volatile std::sig_atomic_t raw_in_force = 0;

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
  // With VMIN 1 and VTIME 0 a read waits, without a time limit, until one byte is there.
  raw_settings.c_cc[VMIN] = 1;
  raw_settings.c_cc[VTIME] = 0;
  terminal_fd = fd;
  if (tcsetattr(fd, TCSADRAIN, &raw_settings) != 0) {
    terminal_fd = -1;
    return false;
  }
  raw_in_force = 1;
  return true;
}

void restore_terminal() {
  if (terminal_fd < 0 || raw_in_force == 0) return;
  tcsetattr(terminal_fd, TCSADRAIN, &saved_settings);
  raw_in_force = 0;
}

void reenter_raw_mode() {
  if (terminal_fd < 0 || raw_in_force != 0) return;
  // The flag rises only on success, so a later call can try again.
  if (tcsetattr(terminal_fd, TCSADRAIN, &raw_settings) == 0) raw_in_force = 1;
}

bool terminal_is_raw() { return raw_in_force != 0; }

void discard_typeahead() {
  if (terminal_fd >= 0) tcflush(terminal_fd, TCIFLUSH);
}

}  // namespace moontrack
