// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line as a shell or a packaging tool meets it: the
// streams and statuses of --help, --version and a wrong argument, none of
// which starts the dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_program.h"

namespace moontrack::e2e {
namespace {

TEST(CommandLine, help_version_and_a_wrong_argument_end_at_once_on_their_streams) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* out_begins;  // nullptr: nothing on standard output
    const char* err_holds;   // nullptr: nothing on standard error
  } cases[] = {
      {{"--help"}, 0, "Usage: moontrack [--help | --version]\n", nullptr},
      {{"--version"}, 0, "moontrack " MOONTRACK_VERSION "\nHard copy goes to ", nullptr},
      {{"--verbose"}, 2, nullptr, "'--verbose'"},
      {{"QX9Z"}, 2, nullptr, "'QX9Z'"},
  };
  for (const auto& c : cases) {
    const std::string& name = c.arguments.front();
    // Standard input is a pipe the test never writes nor closes: a run that
    // started the dialogue would wait for its first answer.
    Child program(ChildSpec(table_binary).with_arguments(c.arguments));
    const Result& child = program.wait(milliseconds(10000));
    EXPECT_FALSE(child.timed_out) << name << ": the dialogue started";
    EXPECT_EQ(child.exit_status, c.status) << name;
    if (c.out_begins == nullptr) {
      EXPECT_EQ(child.out, "") << name;
    } else {
      EXPECT_EQ(child.out.rfind(c.out_begins, 0), 0U) << name << ": " << child.out;
    }
    if (c.err_holds == nullptr) {
      EXPECT_EQ(child.err, "") << name;
    } else {
      EXPECT_NE(child.err.find(c.err_holds), std::string::npos) << name << ": " << child.err;
      EXPECT_NE(child.err.find("moontrack --help"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace moontrack::e2e
