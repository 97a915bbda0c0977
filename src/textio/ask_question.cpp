// SPDX-License-Identifier: GPL-3.0-or-later
#include "textio/ask_question.h"

#include <span>

#include "textio/print_line.h"

namespace moontrack {

namespace {

std::string_view refusal_text(RefusalMessage refusal) {
  switch (refusal) {
    case RefusalMessage::overflow: return "Overflow";
    case RefusalMessage::type_mismatch: return "Type mismatch";
    case RefusalMessage::none:
    case RefusalMessage::plain: break;
  }
  // Reached for none and plain: the empty view makes ask_question skip the reason line.
  return {};
}

}  // namespace

std::vector<FieldValue> ask_question(TextStream& out, AnswerSource source, std::string_view prompt,
                                     std::initializer_list<FieldKind> kinds) {
  for (;;) {
    put_text(out, prompt);
    put_text(out, "? ");
    const std::string answer = source.read_line(source.device);
    put_line_end(out);
    FieldReading reading =
        read_fields(answer, std::span<const FieldKind>(kinds.begin(), kinds.size()));
    // The move spares a copy; reading is local to this pass, so nothing uses its values
    // afterwards.
    if (reading.accepted) return std::move(reading.values);
    put_line_end(out);
    const std::string_view message = refusal_text(reading.refusal);
    // In a number field "40000%" exceeds 32767 and prints "Type mismatch" first; a missing comma
    // is plain and prints only the redo line.
    if (!message.empty()) print_line(out, {txt(message)});
    print_line(out, {txt("Redo from start")});
  }
}

}  // namespace moontrack
