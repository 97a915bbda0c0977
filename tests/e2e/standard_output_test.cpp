// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output that cannot be written ends the run at once: a pipe whose
// reader has gone ends it as SIGPIPE would, any other write error with one
// line on standard error and status 1. The printer is closed on the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "table_program.h"
#include "test_printer.h"

namespace moontrack::e2e {
namespace {

using std::chrono::milliseconds;

// One short request, answered from a file.
const std::string short_run = "W1AW\rN\r45,0\r90,0\r60\r\r7,17,1982\r1\rN\r";
// A request that takes half a minute to write in full: every minute of
// 3000 days.
const std::string long_run = "W1AW\rN\r45,0\r90,0\r1\r\r7,17,1982\r3000\rN\r";

struct WriteErrorCase {
  const char* what;
  Stream output;  // standard output as the program finds it
  std::string message;
};

TEST(StandardOutput, a_write_error_ends_the_run_with_a_message_and_status_1) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const int read_only = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(read_only, 0);
  const WriteErrorCase cases[] = {
      {"a full device", Stream::descriptor(full), "moontrack: cannot write standard output: No space left on device\n"},
      {"closed", Stream::closed(), "moontrack: cannot write standard output: Bad file descriptor\n"},
      {"open for reading only", Stream::descriptor(read_only),
       "moontrack: cannot write standard output: Bad file descriptor\n"},
  };
  for (const WriteErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Child program(ChildSpec(table_binary)
        .input_from(Stream::from_bytes(long_run))
        .output_to(c.output));
    const Result& child = program.wait(milliseconds(10000));
    EXPECT_FALSE(child.timed_out) << "the run went on without its output";
    EXPECT_EQ(child.term_signal, 0);
    EXPECT_EQ(child.exit_status, 1);
    EXPECT_EQ(child.err, c.message);
  }
  close(full);
  close(read_only);
}

TEST(StandardOutput, a_pipe_without_a_reader_ends_the_run_as_sigpipe_does) {
  struct Case {
    const char* what;
    std::string read_first;  // what the reader waits for before it goes
  } cases[] = {
      {"the reader takes one line, as head -1", "\r\n"},
      {"the reader goes in the middle of a long table", "POSITION OF MOON ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Child program(ChildSpec(table_binary).input_from(Stream::from_bytes(long_run)));
    ASSERT_TRUE(program.read_until(c.read_first, milliseconds(10000)));
    program.close_output();
    const Result& child = program.wait(milliseconds(10000));
    EXPECT_FALSE(child.timed_out) << "the run went on after its reader had gone";
    EXPECT_EQ(child.term_signal, SIGPIPE);
    EXPECT_EQ(child.err, "") << "a closed pipe ends the run quietly";
  }
}

TEST(StandardOutput, every_specified_ending_keeps_status_0) {
  struct Case {
    const char* answers;
    const char* last_output;  // how the console output ends
  } cases[] = {
      {"W1AW\rN\r45,0\r90,0\r60\r\r7,17,1982\r1\rN\r", "(Y/N)\r\n? N\r\n"},
      {"W1AW\rN\r45,0\r90,0\r60\r\r13,17,1982\r2\r", " at address 0004:06E0\r\n"},
      {"W1AW\rN\r45,0\r90,0\r60\r\r7,17,1982\r1\r", " at address 0005:06A4\r\n"},
      {"W1AW\rN\r45,0\r90,0\r60\r\r7,17,1982\r1\r\x03", "*Break*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_output);
    const Result child = run_dialogue(c.answers, milliseconds(20000));
    EXPECT_FALSE(child.timed_out);
    EXPECT_EQ(child.exit_status, 0);
    const std::string end(c.last_output);
    EXPECT_EQ(child.out.substr(child.out.size() - std::min(child.out.size(), end.size())), end);
    EXPECT_EQ(child.err, "");
  }
}

// With hard copy on, the run ends as promptly, through the same steps: the
// printer is let go and the copy holds what was written before the end.
TEST(StandardOutput, a_reader_that_goes_ends_a_run_with_hard_copy_too) {
  TestPrinter printer = attach_pty_printer();
  Child program(ChildSpec(table_binary)
      .input_from(Stream::from_bytes("W1AW\rY\r45,0\r90,0\r1\r\r7,17,1982\r3000\rN\r")));
  // The printer is read all the while, so that its small buffer never fills.
  SideChannel& side = printer.side;
  program.watch(side);
  ASSERT_TRUE(program.read_until("POSITION OF MOON ON", milliseconds(10000)));
  program.close_output();
  EXPECT_TRUE(program.ended_within(milliseconds(10000))) << "the run went on after its reader had gone";
  EXPECT_EQ(program.wait(milliseconds(1000)).term_signal, SIGPIPE);
  EXPECT_NE(side.received.find("MOON TRACKING PROGRAM"), std::string::npos);
  detach_printer(printer);
}

}  // namespace
}  // namespace moontrack::e2e
