// SPDX-License-Identifier: GPL-3.0-or-later
// The live program keeps the signal dispositions its parent leaves ignored:
// started as nohup starts it, it outlives the hang-up of its terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "live_runner.h"
#include "program_runner.h"

namespace moontrack::e2e {
namespace {

#ifndef MOONTRACK_E2E_LIVE_BINARY
#define SKIP_WITHOUT_LIVE() GTEST_SKIP() << "moontrack-live is not built (liberfa-dev missing)"
#else
#define SKIP_WITHOUT_LIVE() (void)0
#endif

TEST(LiveSignals, a_hang_up_ends_the_program_unless_its_parent_left_it_ignored) {
  SKIP_WITHOUT_LIVE();
  for (const bool hang_up_ignored : {false, true}) {
    SCOPED_TRACE(hang_up_ignored ? "SIGHUP ignored, as by nohup" : "SIGHUP at its default");
    // The child inherits the disposition across exec.
    struct sigaction before {};
    struct sigaction start {};
    start.sa_handler = hang_up_ignored ? SIG_IGN : SIG_DFL;
    sigaction(SIGHUP, &start, &before);
    PtySession s = start_live_on_pty({"--locator", "JO62"}, scratch_folder());
    sigaction(SIGHUP, &before, nullptr);
    ASSERT_TRUE(wait_for(s, "Self-echo Doppler")) << s.screen;

    kill(s.pid, SIGHUP);
    if (hang_up_ignored) {
      // It goes on drawing: after the frame in hand, the clock row of the
      // next update.
      drain(s, std::chrono::milliseconds(300));
      EXPECT_TRUE(wait_for(s, " UTC", s.screen.size(), std::chrono::milliseconds(5000)));
      int status = 0;
      EXPECT_EQ(waitpid(s.pid, &status, WNOHANG), 0) << "ended by the ignored SIGHUP";
      kill(s.pid, SIGTERM);
    }
    const RunResult r = wait_exit(s);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, hang_up_ignored ? SIGTERM : SIGHUP);
    end_session(s);
  }
}

// SIGINT ends the program by SIGINT, as a shell expects of a program it
// interrupts; SIGQUIT ends it normally, without a core dump.
TEST(LiveSignals, an_interrupt_ends_by_itself_and_a_quit_ends_normally) {
  SKIP_WITHOUT_LIVE();
  for (const int sig : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    PtySession s = start_live_on_pty({"--locator", "JO62"}, scratch_folder());
    ASSERT_TRUE(wait_for(s, "Self-echo Doppler")) << s.screen;
    kill(s.pid, sig);
    const RunResult r = wait_exit(s);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, sig == SIGINT ? SIGINT : 0);
    EXPECT_EQ(r.exit_status, sig == SIGINT ? -1 : 0);
    EXPECT_TRUE(same_settings(pty_settings(s), s.before));
    end_session(s);
  }
}

}  // namespace
}  // namespace moontrack::e2e
