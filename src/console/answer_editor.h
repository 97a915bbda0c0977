// SPDX-License-Identifier: GPL-3.0-or-later
// The answer editor: a state machine fed one key at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "terminal/key.h"

namespace moontrack {

inline constexpr std::size_t answer_limit = 255;

// One answer being edited.
struct AnswerLine {
  std::string chars;        // the answer, 0 to 255 one-byte characters
  std::size_t cursor = 0;   // editing position, 0 to chars.size()
  bool insert_mode = false; // false: overwrite (the editor starts this way)
};

// What feeding a key did.
enum class EditOutcome : std::uint8_t {
  editing,    // key applied (or ignored silently), go on
  bell,       // key refused or ignored with the bell
  accepted,   // Enter: the answer is complete
  broken,     // Ctrl+C: the answer is abandoned, the run breaks
};

void start_answer(AnswerLine& line);
EditOutcome feed_key(AnswerLine& line, Key key);

}  // namespace moontrack
