// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the keyboard as the key decoder gives them, for the answer
// editor of the table program and the keys of the live screen.
#pragma once

#include <cstdint>

namespace moontrack {

// Keys after decoding. Values 0..255 are the byte keys themselves (ordinary
// characters and control codes); the named keys lie above.
enum class Key : std::uint16_t {
  none = 0xFFFF,
  ctrl_c = 3,
  backspace = 8,
  tab = 9,
  enter = 13,
  escape = 27,
  del_char = 127,  // byte 127 from the keyboard is treated as Backspace
  left = 256,
  right,
  home,
  end,
  word_left,
  word_right,
  del,
  erase_to_end,    // Ctrl+End
  insert,
  up,
  down,
  page_up,
  page_down,
  function_key,    // F1..F12 and other decoded keys with no meaning here
};

}  // namespace moontrack
