// SPDX-License-Identifier: GPL-3.0-or-later
// The size of the terminal a screen is drawn on.
#pragma once

#include <optional>

namespace moontrack {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// Given: a descriptor. Returns: the size of the terminal on it (TIOCGWINSZ),
// or nothing when it is no terminal or the terminal does not say (a size
// of 0).
std::optional<TerminalSize> terminal_size(int fd);

}  // namespace moontrack
