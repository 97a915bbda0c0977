// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>

namespace moontrack::sys {
namespace {

void on_signal(int) {}

struct sigaction disposition_of(int signal_number) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  return now;
}

// Every test leaves the signals of the test process as it found them.
class Signals : public ::testing::Test {
 protected:
  static constexpr int used[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1};
  struct sigaction kept[std::size(used)] {};
  sigset_t mask_before{};
  void SetUp() override {
    for (std::size_t i = 0; i < std::size(used); ++i) sigaction(used[i], nullptr, &kept[i]);
    sigprocmask(SIG_SETMASK, nullptr, &mask_before);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(used); ++i) sigaction(used[i], &kept[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  }
};

// nohup and a background job leave the end signals ignored; the program
// must not take them back. Where the parent left the default, the handler
// goes in.
TEST_F(Signals, an_inherited_ignore_stays_and_a_default_gets_the_handler) {
  for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(s);
    ignore_signal(s);
    EXPECT_FALSE(install_handler_unless_ignored(s, on_signal, signal_set({}), Waits::restarted));
    EXPECT_EQ(disposition_of(s).sa_handler, SIG_IGN);

    default_action(s);
    EXPECT_TRUE(install_handler_unless_ignored(s, on_signal, signal_set({}), Waits::restarted));
    EXPECT_EQ(disposition_of(s).sa_handler, &on_signal);
  }
}

// A handler that interrupts waits is what lets a break reach a stalled
// write; one that restarts them keeps a termination from cutting a write.
TEST_F(Signals, the_handler_gets_its_restart_rule_and_held_signals) {
  install_handler(SIGUSR1, on_signal, signal_set({SIGTERM, SIGHUP}), Waits::interrupted);
  struct sigaction got = disposition_of(SIGUSR1);
  EXPECT_EQ(got.sa_flags & SA_RESTART, 0);
  EXPECT_EQ(sigismember(&got.sa_mask, SIGTERM), 1);
  EXPECT_EQ(sigismember(&got.sa_mask, SIGHUP), 1);
  EXPECT_EQ(sigismember(&got.sa_mask, SIGINT), 0);

  install_handler(SIGUSR1, on_signal, signal_set({}), Waits::restarted);
  got = disposition_of(SIGUSR1);
  EXPECT_NE(got.sa_flags & SA_RESTART, 0);
  EXPECT_EQ(sigismember(&got.sa_mask, SIGTERM), 0);
}

TEST_F(Signals, blocking_gives_the_mask_before_and_setting_it_back_undoes_it) {
  const SignalSet before = block_signals(signal_set({SIGUSR1}));
  EXPECT_EQ(sigismember(&before.set, SIGUSR1), 0);
  sigset_t now;
  sigprocmask(SIG_SETMASK, nullptr, &now);
  EXPECT_EQ(sigismember(&now, SIGUSR1), 1);
  set_signal_mask(before);
  sigprocmask(SIG_SETMASK, nullptr, &now);
  EXPECT_EQ(sigismember(&now, SIGUSR1), 0);
  const SignalSet quit_only = without(signal_set({SIGINT, SIGQUIT}), SIGINT);
  EXPECT_EQ(sigismember(&quit_only.set, SIGINT), 0);
  EXPECT_EQ(sigismember(&quit_only.set, SIGQUIT), 1);
}

// The parent must see the process terminated by the signal, even from where
// the signal is held (inside its own handler, or blocked outside the waits)
// and a handler is installed for it.
TEST_F(Signals, ending_by_a_signal_ends_by_it_from_a_handler_and_a_block) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    install_handler(SIGTERM, on_signal, signal_set({}), Waits::restarted);
    block_signals(signal_set({SIGTERM}));
    end_by_signal(SIGTERM);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace moontrack::sys
