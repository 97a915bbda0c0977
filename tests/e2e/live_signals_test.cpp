// SPDX-License-Identifier: GPL-3.0-or-later
// The live program keeps the signal dispositions its parent leaves ignored:
// started as nohup starts it, it outlives the hang-up of its terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "live_program.h"
#include "support/child_process.h"

namespace moontrack::e2e {
namespace {

using harness::Child;
using harness::Result;
using harness::same_settings;

TEST(LiveSignals, a_hang_up_ends_the_program_unless_its_parent_left_it_ignored) {
  SKIP_WITHOUT_LIVE();
  for (const bool hang_up_ignored : {false, true}) {
    SCOPED_TRACE(hang_up_ignored ? "SIGHUP ignored, as by nohup" : "SIGHUP at its default");
    harness::ChildSpec spec = live_program({"--locator", "JO62"}, scratch_folder()).on_terminal();
    if (hang_up_ignored) spec.ignoring(SIGHUP);
    Child s(spec);
    ASSERT_TRUE(s.read_until("Self-echo Doppler")) << s.screen();

    s.signal(SIGHUP);
    if (hang_up_ignored) {
      // It goes on drawing: after the frame in hand, the clock row of the
      // next update.
      s.drain(std::chrono::milliseconds(300));
      EXPECT_TRUE(s.read_until(" UTC", std::chrono::milliseconds(5000), s.screen().size()));
      EXPECT_TRUE(s.running()) << "ended by the ignored SIGHUP";
      s.signal(SIGTERM);
    }
    const Result& r = s.wait();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, hang_up_ignored ? SIGTERM : SIGHUP);
  }
}

// SIGINT ends the program by SIGINT, as a shell expects of a program it
// interrupts; SIGQUIT ends it normally, without a core dump.
TEST(LiveSignals, an_interrupt_ends_by_itself_and_a_quit_ends_normally) {
  SKIP_WITHOUT_LIVE();
  for (const int sig : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    Child s(live_program({"--locator", "JO62"}, scratch_folder()).on_terminal());
    ASSERT_TRUE(s.read_until("Self-echo Doppler")) << s.screen();
    s.signal(sig);
    const Result& r = s.wait();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, sig == SIGINT ? SIGINT : 0);
    EXPECT_EQ(r.exit_status, sig == SIGINT ? -1 : 0);
    EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before()));
  }
}

}  // namespace
}  // namespace moontrack::e2e
