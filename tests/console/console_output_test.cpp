// SPDX-License-Identifier: GPL-3.0-or-later
// A run of characters handed to the console at once must come out as the
// same characters handed over one by one: the same bytes, the same column,
// the lazy wrap at the line's end, and every character echoed to the printer
// while the echo is on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "textio/print_line.h"

namespace moontrack {
namespace {

struct Echoed {
  std::string codes;
};

void echo_into(void* target, unsigned char code) {
  static_cast<Echoed*>(target)->codes += static_cast<char>(code);
}

struct Output {
  std::string bytes;
  int column = 0;
  std::string echoed;
};

// Writes `lead` and then `run`, the run either at once or one by one.
Output write(std::string_view lead, std::string_view run, bool at_once, bool echo_on) {
  Output out;
  Console console;
  init_memory_console(console, "", &out.bytes);
  Echoed echoed;
  console.echo_fn = echo_into;
  console.echo_target = &echoed;
  console.echo_on = &echo_on;
  put_text(console.stream, lead);
  if (at_once) {
    put_chars(console.stream, run.data(), run.size());
  } else {
    for (const char c : run) put_char(console.stream, static_cast<unsigned char>(c));
  }
  out.column = console.stream.column;
  flush_console(console);
  out.echoed = echoed.codes;
  return out;
}

TEST(ConsoleOutput, a_run_written_at_once_is_the_run_written_one_by_one) {
  struct Case {
    const char* name;
    std::string lead;
    std::string run;
  };
  const Case cases[] = {
      {"inside the line", "     ", "  1500          182.2"},
      {"ending on the last column", std::string(70, 'x'), "0123456789"},
      {"one past the last column", std::string(71, 'x'), "0123456789"},
      {"starting beyond the last column", std::string(80, 'x'), "abc"},
      {"longer than a line", "", std::string(170, 'y')},
      {"empty", "ab", ""},
  };
  for (const Case& c : cases) {
    for (const bool echo_on : {false, true}) {
      const Output at_once = write(c.lead, c.run, true, echo_on);
      const Output one_by_one = write(c.lead, c.run, false, echo_on);
      EXPECT_EQ(at_once.bytes, one_by_one.bytes) << c.name << (echo_on ? ", echo" : "");
      EXPECT_EQ(at_once.column, one_by_one.column) << c.name;
      EXPECT_EQ(at_once.echoed, one_by_one.echoed) << c.name;
    }
  }
}

}  // namespace
}  // namespace moontrack
