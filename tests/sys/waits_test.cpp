// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/waits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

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

// A loop with no time to wait must still let its signals in at every turn.
TEST_F(Pipes, a_wait_of_no_time_lets_a_held_signal_through) {
  struct sigaction before {};
  sigaction(SIGUSR1, nullptr, &before);
  install_handler(SIGUSR1, count_usr1, signal_set({}), Waits::interrupted);
  const SignalSet mask_before = block_signals(signal_set({SIGUSR1}));
  usr1_count = 0;
  raise_signal(SIGUSR1);
  let_signals_through(block_signals(signal_set({})));  // the mask as it is: still held
  EXPECT_EQ(usr1_count, 0);
  let_signals_through(without(block_signals(signal_set({})), SIGUSR1));
  EXPECT_EQ(usr1_count, 1);
  set_signal_mask(mask_before);
  sigaction(SIGUSR1, &before, nullptr);
}

// Fills the pipe's buffer to the last byte, through a non-blocking write;
// the pipe is blocking again afterwards.
void fill(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "x", 1) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

// A write that waits for room: it gives up at its limit, gives way to a
// signal, and takes no more than a pipe with room takes without blocking.
TEST_F(Pipes, a_write_when_ready_never_blocks_a_held_signal) {
  const SignalSet mask_now = block_signals(signal_set({}));
  const std::string big(256 * 1024, 'y');
  fill(fds[1]);
  EXPECT_EQ(write_when_ready(fds[1], "z", limit_ms(50), mask_now), 0);  // no room: the limit

  struct sigaction before {};
  sigaction(SIGUSR1, nullptr, &before);
  install_handler(SIGUSR1, count_usr1, signal_set({}), Waits::interrupted);
  const SignalSet mask_before = block_signals(signal_set({SIGUSR1}));
  usr1_count = 0;
  raise_signal(SIGUSR1);
  errno = 0;
  EXPECT_EQ(write_when_ready(fds[1], "z", WaitLimit{}, without(mask_now, SIGUSR1)), -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(usr1_count, 1);
  set_signal_mask(mask_before);
  sigaction(SIGUSR1, &before, nullptr);

  // Room for one block: a blocking write of all of `big` would wait for a
  // reader for ever; the alarm ends the test process should it.
  char drained[4096];
  ASSERT_EQ(read(fds[0], drained, sizeof drained), static_cast<ssize_t>(sizeof drained));
  alarm(10);
  const long n = write_when_ready(fds[1], big, WaitLimit{}, mask_now);
  alarm(0);
  EXPECT_GT(n, 0);
  EXPECT_LE(static_cast<std::size_t>(n), pipe_atomic_bytes);
}

// A non-blocking pipe that is full is waited on, not reported full.
TEST_F(Pipes, a_write_when_ready_waits_on_a_full_non_blocking_pipe) {
  const SignalSet mask_now = block_signals(signal_set({}));
  fill(fds[1]);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char drained[65536];
    EXPECT_GT(read(fds[0], drained, sizeof drained), 0);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(write_when_ready(fds[1], "z", limit_ms(5000), mask_now), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  reader.join();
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
