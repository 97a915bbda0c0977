// SPDX-License-Identifier: GPL-3.0-or-later
// The harness itself, with the shell as the child: what each stream kind
// gives the child, the environment over the test's own, the signals it
// starts with, the terminal, and the kill at the time limit. A fault here
// would let a whole-program test pass on what the program never saw.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/child_process.h"
#include "support/text_lines.h"

namespace moontrack::harness {
namespace {

// Each test hands a small script to shell(), starts it as a Child and compares what wait() or
// read_until() collected with what the script must have printed. The shell belongs to the machine,
// so it is started without the emulator. Nearly all waits allow ten seconds, so a stuck child
// shows up as a failed check and not as a hang.
ChildSpec shell(const std::string& script) {
  return ChildSpec("/bin/sh").installed_program().with_arguments({"-c", script});
}

TEST(ChildProcess, each_input_kind_gives_the_child_what_it_says) {
  const struct {
    const char* what;
    Stream input;
    std::string out;
  } cases[] = {
      {"bytes in a file, read from the start", Stream::from_bytes("one\ntwo\n"), "one\ntwo\n"},
      {"/dev/null", Stream::null(), ""},
      {"closed", Stream::closed(), "closed\n"},
  };
  for (const auto& c : cases) {
    // A closed input makes cat fail, and the script prints "closed"; /dev/null gives a successful
    // empty read and prints nothing, so the two cases can be told apart.
    Child child(shell("cat 2>/dev/null || echo closed").input_from(c.input));
    const Result& r = child.wait(milliseconds(10000));
    EXPECT_EQ(r.out, c.out) << c.what;
  }
  Child piped(shell("cat"));
  piped.send("typed");
  // cat ends only at the end of its input; with the pipe left open, wait() would reach its limit
  // and kill it.
  piped.close_input();
  EXPECT_EQ(piped.wait(milliseconds(10000)).out, "typed");
}

TEST(ChildProcess, outputs_go_where_they_are_sent) {
  Child merged(shell("echo out; echo err >&2").error_to(Stream::same_as_output()));
  EXPECT_EQ(merged.wait(milliseconds(10000)).out, "out\nerr\n");
  Child apart(shell("echo out; echo err >&2; exit 3"));
  const Result& r = apart.wait(milliseconds(10000));
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
  EXPECT_EQ(r.exit_status, 3);
}

TEST(ChildProcess, the_environment_is_the_tests_own_with_the_changes) {
  setenv("MOONTRACK_HARNESS_KEPT", "kept", 1);
  setenv("MOONTRACK_HARNESS_GONE", "gone", 1);
  setenv("MOONTRACK_HARNESS_SET", "old", 1);
  // ${NAME-unset} prints "unset" only for a variable that is absent, not for an empty one. The
  // count of 1 shows that the new value replaced "old" and was not added beside it.
  Child child(shell("echo \"$MOONTRACK_HARNESS_KEPT,${MOONTRACK_HARNESS_GONE-unset},"
                    "$MOONTRACK_HARNESS_SET\"; env | grep -c '^MOONTRACK_HARNESS_SET='")
                  .with_environment({"MOONTRACK_HARNESS_SET=new"})
                  .without_environment({"MOONTRACK_HARNESS_GONE"}));
  EXPECT_EQ(child.wait(milliseconds(10000)).out, "kept,unset,new\n1\n");
}

TEST(ChildProcess, a_signal_ignored_from_the_start_stays_ignored_and_others_act) {
  Child ignoring(shell("kill -HUP $$; echo alive").ignoring(SIGHUP));
  const Result& kept = ignoring.wait(milliseconds(10000));
  EXPECT_EQ(kept.out, "alive\n");
  EXPECT_EQ(kept.term_signal, 0);
  Child plain(shell("kill -HUP $$; echo alive"));
  EXPECT_EQ(plain.wait(milliseconds(10000)).term_signal, SIGHUP);
}

TEST(ChildProcess, on_a_terminal_of_the_given_size_it_is_the_controlling_terminal) {
  Child child(shell("stty size; test -t 0 && test -t 1 && echo tty; read line; echo \"got $line\"")
                  .on_terminal({30, 100}));
  ASSERT_TRUE(child.read_until("tty\r\n", milliseconds(10000))) << child.screen();
  EXPECT_EQ(split_lines(child.screen()).at(0), "30 100");
  // The terminal turns the carriage return into the newline that read waits for. It also echoes
  // the input, so the next check looks for "got typed": "typed" alone would match the echo.
  child.send("typed\r");
  ASSERT_TRUE(child.read_until("got typed", milliseconds(10000))) << child.screen();
  EXPECT_EQ(child.wait(milliseconds(10000)).exit_status, 0);
  EXPECT_TRUE(same_settings(child.terminal_settings(), child.settings_before()));
}

TEST(ChildProcess, a_child_past_its_limit_is_killed_and_says_so) {
  // With exec, sleep takes over the shell's process, so the kill reaches it directly and no
  // grandchild keeps the output pipe open.
  Child child(shell("echo started; exec sleep 30"));
  ASSERT_TRUE(child.read_until("started", milliseconds(10000)));
  const Result& r = child.wait(milliseconds(200));
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.term_signal, SIGKILL);
  EXPECT_EQ(r.out, "started\n");
}

}  // namespace
}  // namespace moontrack::harness
