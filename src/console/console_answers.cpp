// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_answers.h"

#include "console/answer_editor.h"
#include "console/answer_view.h"
#include "terminal/key_decoder.h"
#include "textio/print_line.h"
#include "numeric/run_failure.h"

namespace moontrack {

namespace {

void echo_text(Console& console, std::string_view text) {
  if (console.echo_on == nullptr || !*console.echo_on || console.echo_fn == nullptr) return;
  for (char ch : text) console.echo_fn(console.echo_target, static_cast<unsigned char>(ch));
}

// Ends the view with the cursor after the answer's last character and takes
// over its column.
void finish_on_terminal(Console& console, AnswerView& view, const AnswerLine& line) {
  std::string out;
  console.stream.column = finish_view(view, line, out);
  write_console_raw(console, out);
}

}  // namespace

std::string edit_answer_line(Console& console) {
  AnswerLine line;
  start_answer(line);
  AnswerView view;
  begin_view(view, console.stream.column);
  KeyDecoder decoder;
  std::vector<Key> keys;
  std::string out;
  for (;;) {
    const int b = wait_key_byte(console, decoder_waiting(decoder) ? decoder_timeout_ms : -1);
    if (b == -2) raise_failure(FailureMessage::input_past_end_of_file);  // the terminal hung up
    keys.clear();
    if (b == -1) {
      decode_timeout(decoder, keys);
    } else {
      decode_byte(decoder, static_cast<unsigned char>(b), keys);
    }
    for (const Key key : keys) {
      switch (feed_key(line, key)) {
        case EditOutcome::editing: break;
        case EditOutcome::bell: console_bell(console); break;
        case EditOutcome::accepted: {
          // The printer echo sees the answer as the console writes it again:
          // from the editing cursor to the end, then the whole answer.
          const std::size_t cursor = line.cursor;
          finish_on_terminal(console, view, line);
          echo_text(console, std::string_view(line.chars).substr(cursor));
          echo_text(console, line.chars);
          return line.chars;
        }
        case EditOutcome::broken:
          finish_on_terminal(console, view, line);
          throw RunBreak{};
      }
    }
    out.clear();
    render_answer(view, line, out);
    write_console_raw(console, out);
  }
}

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

namespace {

// Flushes the prompt and lets the printer end a job the echo is in, then
// reads the answer: on a terminal through the editor, which shows it as it
// is typed; redirected, the answer as finally edited is shown once, when
// accepted.
std::string read_console_answer(void* device) {
  Console& console = *static_cast<Console*>(device);
  flush_console(console);
  if (console.echo_pause_fn != nullptr) console.echo_pause_fn(console.echo_target);
  if (console_is_interactive(console)) return edit_answer_line(console);
  std::string answer = read_answer_bytes(console);
  put_text(console.stream, answer);
  return answer;
}

}  // namespace

std::vector<FieldValue> ask_question(Console& console, std::string_view prompt,
                                     std::initializer_list<FieldKind> kinds) {
  return ask_question(console.stream, AnswerSource{read_console_answer, &console}, prompt, kinds);
}

}  // namespace moontrack
