#include "textio/ask_question.h"

#include "textio/answer_editor.h"
#include "textio/print_line.h"
#include "textio/run_failure.h"

namespace moontrack {

namespace {

std::string_view refusal_text(RefusalMessage refusal) {
  switch (refusal) {
    case RefusalMessage::overflow: return "Overflow";
    case RefusalMessage::type_mismatch: return "Type mismatch";
    case RefusalMessage::none:
    case RefusalMessage::plain: break;
  }
  return {};
}

}  // namespace

std::string read_answer_bytes(Console& console) {
  std::string answer;
  for (;;) {
    const int b = read_input_byte(console);
    if (b < 0) raise_failure(FailureMessage::input_past_end_of_file);
    const bool after_cr = console.last_byte_cr;
    console.last_byte_cr = (b == 13);
    // A line feed ends the answer like Enter, except right after a carriage
    // return, so both CR LF and plain LF text files work as input.
    if (b == 10 && after_cr) continue;
    if (b == 13 || b == 10) return answer;
    switch (b) {
      case 3: throw RunBreak{};
      case 8:
        if (!answer.empty()) answer.pop_back();
        break;
      case 27: answer.clear(); break;
      case 9:
        do {
          if (answer.size() >= answer_limit) break;
          answer.push_back(' ');
        } while (answer.size() % 8 != 0);
        break;
      default:
        if (b >= 32 && b <= 252) {
          if (answer.size() < answer_limit) {
            answer.push_back(static_cast<char>(b));
          } else {
            console_bell(console);
          }
        }
        break;
    }
  }
}

std::vector<FieldValue> ask_question(Console& console, std::string_view prompt,
                                     std::initializer_list<FieldKind> kinds) {
  for (;;) {
    put_text(console.stream, prompt);
    put_text(console.stream, "? ");
    flush_console(console);
    const std::string answer = read_answer_bytes(console);
    // Redirected: the answer as finally edited is shown once, when accepted.
    put_text(console.stream, answer);
    put_line_end(console.stream);
    FieldReading reading =
        read_fields(answer, std::span<const FieldKind>(kinds.begin(), kinds.size()));
    if (reading.accepted) return std::move(reading.values);
    put_line_end(console.stream);
    const std::string_view message = refusal_text(reading.refusal);
    if (!message.empty()) print_line(console.stream, {txt(message)});
    print_line(console.stream, {txt("Redo from start")});
  }
}

}  // namespace moontrack
