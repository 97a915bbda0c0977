// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: --help and --version answer on standard output with
// status 0; any other argument is one line on standard error with status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/command_line.h"

namespace moontrack {
namespace {

// The tests hand argument lists to read, which fixes the version at 9.8.7 and the printer at
// "cups" unless a test names another, and inspect the CommandLine that comes back. They judge its
// fields, not real streams or a real exit, so one table can run many command lines. Lists start at
// the first argument, without a program name.
CommandLine read(std::vector<const char*> arguments, std::string_view printer = "cups") {
  return read_command_line(arguments, "9.8.7", printer);
}

TEST(CommandLine, no_arguments_run_the_dialogue) {
  const CommandLine line = read({});
  EXPECT_TRUE(line.run_dialogue);
  EXPECT_TRUE(line.out.empty());
  EXPECT_TRUE(line.err.empty());
}

// With both options given, the case expects the answer of whichever stands first, so swapping the
// two arguments swaps the expected text.
TEST(CommandLine, help_and_version_answer_on_standard_output_the_first_deciding) {
  const struct {
    std::vector<const char*> arguments;
    const char* first_line;
  } cases[] = {
      {{"--help"}, "Usage: moontrack [--help | --version]"},
      {{"--help", "--version"}, "Usage: moontrack [--help | --version]"},
      {{"--version"}, "moontrack 9.8.7"},
      {{"--version", "--help"}, "moontrack 9.8.7"},
  };
  for (const auto& c : cases) {
    const CommandLine line = read(c.arguments);
    EXPECT_FALSE(line.run_dialogue) << c.first_line;
    EXPECT_EQ(line.exit_status, 0) << c.first_line;
    EXPECT_TRUE(line.err.empty()) << c.first_line;
    EXPECT_EQ(line.out.substr(0, line.out.find('\n')), c.first_line);
  }
}

TEST(CommandLine, help_fits_80_columns_and_says_where_the_manual_is) {
  const std::string out = read({"--help"}).out;
  std::size_t start = 0;
  // Here end - start leaves out the line end itself, so 79 characters pass and 80 fail.
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79U) << out.substr(start, end - start);
  }
  EXPECT_EQ(start, out.size()) << "the text ends with a line end";
  EXPECT_NE(out.find("takes no arguments"), std::string::npos);
  EXPECT_NE(out.find("man moontrack"), std::string::npos);
}

// The whole text is compared, so one more line in the version answer fails every case here.
TEST(CommandLine, version_names_where_hard_copy_goes) {
  const struct {
    const char* setting;
    const char* line;
  } cases[] = {
      {"cups", "Hard copy goes to the default destination of the CUPS print spooler.\n"},
      {"cups:Station_Laser", "Hard copy goes to the CUPS print spooler destination Station_Laser.\n"},
      {"/dev/usb/lp0", "Hard copy goes to the character device /dev/usb/lp0.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read({"--version"}, c.setting).out, std::string("moontrack 9.8.7\n") + c.line);
  }
}

// A wrong argument wins even behind a valid one: "--version QX9Z" must give status 2 and no
// version text.
TEST(CommandLine, any_other_argument_is_a_usage_mistake_named_on_one_line) {
  const struct {
    std::vector<const char*> arguments;
    const char* named;
  } cases[] = {
      {{"-h"}, "'-h'"},
      {{"--help=all"}, "'--help=all'"},
      {{"--version", "QX9Z"}, "'QX9Z'"},
      {{""}, "''"},
      // Control bytes are shown, not sent to the terminal.
      {{"\x1b[2J\n"}, "'\\x1B[2J\\x0A'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = read(c.arguments);
    EXPECT_FALSE(line.run_dialogue) << c.named;
    EXPECT_EQ(line.exit_status, 2) << c.named;
    EXPECT_TRUE(line.out.empty()) << c.named;
    EXPECT_NE(line.err.find(c.named), std::string::npos) << line.err;
    EXPECT_NE(line.err.find("--help"), std::string::npos) << line.err;
    // The first line end must be the last byte. An empty err would pass here, npos being equal to
    // 0 - 1, but the searches above fail on it.
    EXPECT_EQ(line.err.find('\n'), line.err.size() - 1) << "one line: " << line.err;
  }
}

}  // namespace
}  // namespace moontrack
