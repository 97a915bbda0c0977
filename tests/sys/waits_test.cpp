// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/waits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "sys/descriptors.h"

namespace moontrack::sys {
namespace {

TEST(WaitLimits, milliseconds_and_seconds_become_seconds_and_nanoseconds) {
  struct Case {
    WaitLimit got;
    bool forever;
    long long seconds;
    long nanoseconds;
  };
  const Case cases[] = {
      {limit_ms(-1), true, 0, 0},
      {limit_ms(0), false, 0, 0},
      {limit_ms(1500), false, 1, 500000000},
      {limit_seconds(2.25), false, 2, 250000000},
      {limit_seconds(-3.0), false, 0, 0},  // a time already past: look, do not wait
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.forever, c.forever);
    if (c.forever) continue;
    EXPECT_EQ(c.got.seconds, c.seconds);
    EXPECT_EQ(c.got.nanoseconds, c.nanoseconds);
  }
}

class Pipes : public ::testing::Test {
 protected:
  int fds[2] = {-1, -1};
  void SetUp() override { ASSERT_EQ(pipe(fds), 0); }
  void TearDown() override {
    for (const int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
};

TEST_F(Pipes, a_wait_ends_with_input_a_hang_up_or_the_time) {
  const SignalSet mask_now = block_signals(signal_set({}));
  EXPECT_EQ(wait_ready(fds[0], Ready::to_read, limit_ms(0), nullptr), 0);
  EXPECT_FALSE(wait_for_input(fds[0], limit_ms(0), mask_now));
  EXPECT_EQ(wait_ready(fds[1], Ready::to_write, limit_ms(0), nullptr), 1);
  EXPECT_FALSE(wait_for_input(-1, limit_ms(0), mask_now));  // no descriptor: the time only

  ASSERT_TRUE(write_all(fds[1], "k"));
  EXPECT_EQ(wait_ready(fds[0], Ready::to_read, limit_ms(0), nullptr), 1);
  EXPECT_TRUE(wait_for_input(fds[0], limit_ms(0), mask_now));
  char byte = 0;
  EXPECT_EQ(read_some(fds[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'k');

  close(fds[1]);
  fds[1] = -1;
  EXPECT_TRUE(wait_for_input(fds[0], limit_ms(0), mask_now));  // the writer hung up
  EXPECT_EQ(read_some(fds[0], &byte, 1), 0);
}

int usr1_count = 0;
void count_usr1(int) { ++usr1_count; }

// A signal held back while a flag is looked at must end the wait that lets it
// through, even when it came before the wait began: the program would
// otherwise sleep on a break.
TEST_F(Pipes, a_signal_held_before_the_wait_ends_the_wait_that_lets_it_through) {
  struct sigaction before {};
  sigaction(SIGUSR1, nullptr, &before);
  install_handler(SIGUSR1, count_usr1, signal_set({}), Waits::interrupted);
  const SignalSet mask_before = block_signals(signal_set({SIGUSR1}));
  usr1_count = 0;
  raise_signal(SIGUSR1);  // pending: held back
  EXPECT_EQ(usr1_count, 0);

  const SignalSet during_wait = without(block_signals(signal_set({})), SIGUSR1);
  errno = 0;
  EXPECT_EQ(wait_ready(fds[0], Ready::to_read, limit_ms(5000), &during_wait), -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(usr1_count, 1);

  set_signal_mask(mask_before);
  sigaction(SIGUSR1, &before, nullptr);
}

TEST_F(Pipes, writing_to_a_pipe_without_a_reader_fails_with_its_reason) {
  struct sigaction before {};
  sigaction(SIGPIPE, nullptr, &before);
  ignore_signal(SIGPIPE);
  close(fds[0]);
  fds[0] = -1;
  errno = 0;
  EXPECT_FALSE(write_all(fds[1], "lost"));
  EXPECT_EQ(errno, EPIPE);
  sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
}  // namespace moontrack::sys
