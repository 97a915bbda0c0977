// SPDX-License-Identifier: GPL-3.0-or-later
// Putting a question to the operator and reading the answer.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "textio/read_fields.h"
#include "textio/text_stream.h"

namespace moontrack {

// Where answer lines come from. `read_line` is called after the prompt and
// "? " are written; it returns the answer as finally edited, leaving the
// stream's column after the answer as shown, or raises a failure.
struct AnswerSource {
  std::string (*read_line)(void* device) = nullptr;
  void* device = nullptr;
};

// Writes the prompt and "? " on `out`, reads an answer line from `source`,
// and repeats the question after "Redo from start" until the line splits into
// the asked fields. Returns one value per field.
std::vector<FieldValue> ask_question(TextStream& out, AnswerSource source, std::string_view prompt,
                                     std::initializer_list<FieldKind> kinds);

}  // namespace moontrack
