// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminal_size.h"

#include <sys/ioctl.h>

namespace moontrack {

std::optional<TerminalSize> terminal_size(int fd) {
  struct winsize ws {};
  // Success alone is not enough: 24 rows by 0 columns also gives nothing, not a half-known size.
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
  return TerminalSize{ws.ws_row, ws.ws_col};
}

}  // namespace moontrack
