// SPDX-License-Identifier: GPL-3.0-or-later
// A whole dialogue driven by arbitrary redirected input, in-process: the
// console over memory (init_memory_console), run_session, and a printer
// stream on a path that does not exist (a hard-copy run fails as with a
// missing printer).
//
// Bounding the run. The answers decide how much the sweep computes: a day
// count of thousands, or an increment of a fraction of a minute (1440 / step
// clock times a day), makes a legitimate run of seconds to hours, which tells
// a fuzzer nothing. Two bounds keep every input cheap without parsing the
// dialogue here:
//  - inputs with an answer line that reads as a single number from 0.001 up
//    to 1 are skipped (returned as -1, never kept in the corpus); the answer
//    lines are split by the program's own read_answer_bytes, so they are the
//    lines the dialogue will see. Increments of 1 minute and more stay in
//    play, and so do those below 0.001, which the dialogue refuses (a clock
//    near 2400 cannot move by them): should it take one, the run hangs and
//    the timeout reports it;
//  - the console output is capped at output_cap bytes through the console's
//    echo hook, which ends the run with an exception of this harness (every
//    day writes its headers, so this bounds the number of days and requests).
// libFuzzer's -timeout then catches only a real hang.
//
// Properties:
//  - the run ends (normal, failure report or break) without a crash, a
//    sanitizer report or a hang;
//  - a normal end follows an additional-dates answer that reads as "N";
//  - a failure ends the output with one report line of a known message and a
//    program line number; "Input past end of file" only when all the input
//    was read; a break only when a Ctrl+C byte was in the input, and the
//    output then ends with "*Break*";
//  - within a day the rows' clock times rise strictly: no clock time, 2400
//    included, is tabulated twice (the output cap does not hide a clock that
//    stands still while it writes rows);
//  - every "Redo from start" (after its empty line and optional message) is
//    followed by one of the dialogue's prompts, and that prompt is the one of
//    the refused answer: the question is put again and the dialogue does not
//    move on with a refused line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "report/report_texts.h"
#include "run/program.h"
#include "run/run_context.h"
#include "console/console_answers.h"
#include "console/console.h"
#include "printer/printer_stream.h"
#include "textio/read_fields.h"
#include "numeric/run_failure.h"

namespace moontrack::fuzz {
namespace {

constexpr std::size_t input_limit = 4096;
constexpr std::size_t output_cap = 32 * 1024;

constexpr std::array<std::string_view, 10> prompts = {
    "WHAT IS YOUR NAME OR CALL SIGN ",
    "DO YOU WANT HARD COPY (Y/N) ",
    "WHAT IS THE LATITUDE IN DEGREES, MINUTES",
    "WHAT IS THE LONGITUDE IN DEGREES, MINUTES",
    "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)",
    "THE HORIZON ENTER 'H' (OTHERWISE HIT <RETURN>) ",
    "BELOW WHAT ELEV. IN DEGREES DO YOU WANT PRINTOUT TO OCCUR ",
    "WHAT IS THE STARTING UTC DATE (MONTH,DAY,YEAR. E.G. 7,4,1982)",
    "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ",
    "",  // the additional-dates question
};

constexpr std::array<FailureMessage, 10> messages = {
    FailureMessage::division_by_zero,       FailureMessage::overflow,
    FailureMessage::illegal_function_call,  FailureMessage::subscript_out_of_range,
    FailureMessage::input_past_end_of_file, FailureMessage::device_unavailable,
    FailureMessage::device_timeout,         FailureMessage::out_of_paper,
    FailureMessage::device_fault,           FailureMessage::device_io_error,
};

struct OutputCapReached {};

struct OutputCount {
  std::size_t chars = 0;
};

void count_output(void* target, unsigned char /*code*/) {
  auto* count = static_cast<OutputCount*>(target);
  if (++count->chars > output_cap) throw OutputCapReached{};
}

// True when some answer line of the input reads as one number in [0.001, 1).
bool has_fractional_answer(std::string_view input) {
  Console scan;
  init_memory_console(scan, input, nullptr);
  constexpr std::array<FieldKind, 1> one_number = {FieldKind::number_field};
  try {
    for (;;) {
      const std::string answer = read_answer_bytes(scan);
      const FieldReading r = read_fields(answer, one_number);
      if (r.accepted && r.values[0].number >= 0.001F && r.values[0].number < 1.0F) return true;
    }
  } catch (const RunFailure&) {
  } catch (const RunBreak&) {
  }
  return false;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find("\r\n", start);
    if (at == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The prompt a line starts with: the longest known prompt followed by "? ".
// Returns false when the line starts with none.
bool prompt_of(std::string_view line, std::string_view& prompt) {
  bool found = false;
  for (const std::string_view p : prompts) {
    if (starts_with(line, p) && line.substr(p.size(), 2) == "? " && (!found || p.size() > prompt.size())) {
      prompt = p;
      found = true;
    }
  }
  return found;
}

void check_refusals(const std::vector<std::string_view>& lines, bool complete, const std::string& detail) {
  // Without a complete output the last line may be cut anywhere.
  const std::size_t usable = complete ? lines.size() : lines.size() - 1;
  for (std::size_t i = 0; i < usable; ++i) {
    if (lines[i] != "Redo from start") continue;
    std::size_t j = i;
    if (j >= 1 && (lines[j - 1] == "Overflow" || lines[j - 1] == "Type mismatch")) --j;
    // Only a line after an empty one is a refusal; an answer or a station
    // name can hold the same words elsewhere.
    if (j < 2 || !lines[j - 1].empty()) continue;
    const std::size_t answer_end = j - 1;  // one past the refused answer's lines
    if (i + 1 >= usable) continue;         // output ended right after the refusal
    std::string_view again;
    require(prompt_of(lines[i + 1], again), "a refusal is followed by a prompt",
            [&] { return detail + "\nafter line " + std::to_string(i); });
    // The refused answer: its first line starts with the same prompt, and
    // every line of it but the last is a full 80-column row.
    bool same_question = false;
    for (std::size_t rows = 1; rows <= 5 && rows <= answer_end; ++rows) {
      const std::size_t first = answer_end - rows;
      if (rows > 1 && lines[first].size() != 80) break;
      std::string_view refused;
      if (prompt_of(lines[first], refused) && refused == again) {
        same_question = true;
        break;
      }
    }
    require(same_question, "a refused question is put again", [&] {
      return detail + "\nrefusal at line " + std::to_string(i) + ", prompt again [" + std::string(again) + "]";
    });
  }
}

// A table row: 68 characters, the clock time right-aligned in columns 6 to 9.
bool row_clock(std::string_view line, int& clock) {
  if (line.size() != row_template.size() || line.substr(0, 5) != "     " || line.substr(9, 10) != std::string(10, ' ')) {
    return false;
  }
  clock = 0;
  bool digit = false;
  for (const char ch : line.substr(5, 4)) {
    if (ch == ' ' && !digit) continue;
    if (ch < '0' || ch > '9') return false;
    clock = clock * 10 + (ch - '0');
    digit = true;
  }
  return digit;
}

void check_row_order(const std::vector<std::string_view>& lines, const std::string& detail) {
  bool in_table = false;
  int last = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line == column_header) {
      in_table = true;
      last = -1;
      continue;
    }
    if (starts_with(line, "    POSITION OF MOON ON ") || starts_with(line, "DO YOU WANT THIS DATA")) {
      in_table = false;
      continue;
    }
    int clock = 0;
    if (!in_table || !row_clock(line, clock)) continue;
    require(clock > last, "the clock times of a day rise strictly", [&] {
      return detail + "\nrow " + std::to_string(i) + " [" + std::string(line) + "] after " + std::to_string(last);
    });
    last = clock;
  }
}

// The report line: "<message> in line <n> of module MOONTRAK at address XXXX:XXXX".
bool is_report_line(std::string_view line, FailureMessage& which) {
  for (const FailureMessage m : messages) {
    const std::string head = std::string(failure_text(m)) + " in line ";
    if (!starts_with(line, head)) continue;
    std::size_t i = head.size();
    unsigned number = 0;
    std::size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 5) {
      number = number * 10 + static_cast<unsigned>(line[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || number < 10 || number > 1860 || number % 10 != 0) return false;
    const std::string_view rest = line.substr(i);
    constexpr std::string_view tail = " of module MOONTRAK at address ";
    if (!starts_with(rest, tail) || rest.size() != tail.size() + 9 || rest[tail.size() + 4] != ':') return false;
    which = m;
    return true;
  }
  return false;
}

}  // namespace
}  // namespace moontrack::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace moontrack;
  using namespace moontrack::fuzz;
  if (size > input_limit) return -1;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (has_fractional_answer(input)) return -1;

  std::string output;
  Console console;
  init_memory_console(console, input, &output);
  OutputCount count;
  static const bool always = true;
  console.echo_fn = count_output;
  console.echo_target = &count;
  console.echo_on = &always;
  PrinterStream printer;
  init_printer(printer, "/nonexistent/printer");

  RunContext run{console, printer, RunSettings{}, PageCounters{}};
  RunEnd how = RunEnd::normal;
  bool capped = false;
  try {
    how = run_session(run);
  } catch (const OutputCapReached&) {
    capped = true;
  }
  console.echo_on = nullptr;
  flush_console(console);
  close_printer(printer);

  const std::string detail = "input [" + shown(input) + "]\noutput tail [" +
                             shown(std::string_view(output).substr(output.size() > 600 ? output.size() - 600 : 0)) + "]";
  const std::vector<std::string_view> lines = split_lines(output);
  check_refusals(lines, !capped, detail);
  check_row_order(lines, detail);
  if (capped) return 0;

  switch (how) {
    case RunEnd::normal: {
      // The last answer, to the additional-dates question (put again after
      // a refusal, as it may be), reads as "N".
      constexpr std::string_view question = "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n? ";
      constexpr std::string_view again = "\r\n\r\nRedo from start\r\n? ";
      require(output.rfind(question) != std::string::npos, "a normal end follows the additional-dates question",
              detail);
      const std::size_t asked = output.rfind(question);
      const std::size_t redone = output.rfind(again);
      const std::size_t answer_start =
          redone != std::string::npos && redone > asked ? redone + again.size() : asked + question.size();
      require(output.size() >= 2 && output.substr(output.size() - 2) == "\r\n",
              "a normal end ends with the answer's line end", detail);
      std::string answer;
      for (const std::string_view piece :
           split_lines(std::string_view(output).substr(answer_start, output.size() - 2 - answer_start))) {
        answer += piece;
      }
      constexpr std::array<FieldKind, 1> one_text = {FieldKind::text_field};
      const FieldReading r = read_fields(answer, one_text);
      require(r.accepted && r.values[0].text == "N", "only the answer N ends the run", detail);
      break;
    }
    case RunEnd::failure: {
      require(lines.size() >= 2 && lines.back().empty(), "a report ends with a line end", detail);
      FailureMessage which{};
      require(is_report_line(lines[lines.size() - 2], which), "the output ends with one report line", detail);
      if (which == FailureMessage::input_past_end_of_file) {
        require(console.memory_pos == input.size(), "the end of input comes only when all was read", detail);
      }
      break;
    }
    case RunEnd::broken:
      require(input.find('\x03') != std::string_view::npos, "a break comes only from Ctrl+C", detail);
      require(output.size() >= 7 && output.substr(output.size() - 7) == "*Break*", "a break ends with *Break*",
              detail);
      break;
    case RunEnd::out_of_memory:
      require(false, "a bounded input never runs out of memory", detail);
      break;
    case RunEnd::output_lost:
      require(false, "output into memory is never lost", detail);
      break;
  }
  return 0;
}
