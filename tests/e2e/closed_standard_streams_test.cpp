// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs started with a standard stream closed (`>&-`, `<&-`): no
// file that a library opens before the program starts may take its place.
// A closed standard output is an output that cannot be written; a closed
// standard input is an end of input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live_program.h"
#include "table_program.h"

namespace moontrack::e2e {
namespace {

const std::string live_output_lost =
    "moontrack-live: cannot write standard output: Bad file descriptor\n";

// The rotator library opens a socket before main; on a closed standard
// output it took its number, and the output went into the socket with
// status 0 (and a long run then blocked there).
TEST(ClosedStandardStreams, the_live_program_reports_a_closed_output_as_lost) {
  SKIP_WITHOUT_LIVE();
  const std::vector<std::vector<std::string>> runs = {
      {"--help"},
      {"--version"},
      {"--once", "--locator", "JO62", "--at", "2025-03-14T18:00:00Z"},
      {"--locator", "JO62", "--speed", "100000", "--every", "1"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.front());
    Child live(live_program(args, scratch_folder()).output_to(Stream::closed()));
    const Result& r = live.wait(milliseconds(5000));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, live_output_lost);
  }
}

TEST(ClosedStandardStreams, the_live_program_runs_without_standard_input) {
  SKIP_WITHOUT_LIVE();
  const std::vector<std::string> once = {"--once", "--locator", "JO62", "--at",
                                         "2025-03-14T18:00:00Z"};
  Child from_null(live_program(once, scratch_folder()));
  Child from_closed(live_program(once, scratch_folder()).input_from(Stream::closed()));
  const Result& expected = from_null.wait(milliseconds(5000));
  const Result& got = from_closed.wait(milliseconds(5000));
  ASSERT_EQ(expected.exit_status, 0) << expected.err;
  EXPECT_EQ(got.exit_status, 0);
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.out, expected.out);
}

// The table program as before: --help and --version have nowhere to say that
// their output is lost and end with status 0; the dialogue on a closed
// standard output is covered with the other write errors.
TEST(ClosedStandardStreams, the_table_program_keeps_its_ends) {
  for (const char* arg : {"--help", "--version"}) {
    SCOPED_TRACE(arg);
    Child table(ChildSpec(table_binary).with_arguments({arg}).output_to(Stream::closed()));
    const Result& r = table.wait(milliseconds(5000));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
  }
  // A closed standard input is the end of the answers, as an empty file is.
  Child from_null(ChildSpec(table_binary).input_from(Stream::null()));
  Child from_closed(ChildSpec(table_binary).input_from(Stream::closed()));
  const Result& expected = from_null.wait(milliseconds(5000));
  const Result& got = from_closed.wait(milliseconds(5000));
  EXPECT_NE(expected.out.find("Input past end of file in line 190"), std::string::npos);
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.err, expected.err);
  EXPECT_EQ(got.exit_status, expected.exit_status);
}

}  // namespace
}  // namespace moontrack::e2e
