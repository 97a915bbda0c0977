// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input and output that make the program wait: a break signal is
// carried out while a read or a write waits, input from a non-blocking pipe
// is waited for, and a signal the parent set to be ignored stays ignored.
//
// The time limits are generous because the tests share a loaded machine;
// they still catch the faults, which wait for ever.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "table_program.h"

namespace moontrack::e2e {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view name_prompt = "WHAT IS YOUR NAME OR CALL SIGN ? ";
const std::string one_day = "QX9Z\rN\r60\r\r7,17,1982\r1\rN\r";
// The built-in station at a 1-minute increment for 100 days: more output
// than a pipe holds.
const std::string long_tables = "QX9Z\rN\r1\r\r7,17,1982\r100\rN\r";

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

const int break_signals[] = {SIGINT, SIGQUIT};

TEST(StalledStreams, break_signal_while_the_input_pipe_is_idle_ends_the_run_at_once) {
  for (const int sig : break_signals) {
    Child c{ChildSpec(table_binary)};
    ASSERT_TRUE(c.read_until(name_prompt, milliseconds(10000))) << sig;
    std::this_thread::sleep_for(milliseconds(200));  // into the wait for input
    c.signal(sig);
    EXPECT_TRUE(c.ended_within(milliseconds(5000))) << sig << ": the break waited for input";
    const Result& r = c.wait(milliseconds(5000));
    EXPECT_EQ(r.exit_status, 0) << sig;
    EXPECT_TRUE(ends_with(r.out, std::string(name_prompt) + "*Break*")) << r.out;
  }
}

TEST(StalledStreams, break_signal_while_the_input_pipe_is_idle_on_a_terminal_screen) {
  // Standard output is the terminal, standard input an idle pipe: no raw
  // mode, so the terminal's own output processing doubles the CR of a line end.
  Pipe input;
  Child s = start_on_terminal(Stream::descriptor(input.read));
  ASSERT_TRUE(s.read_until(name_prompt));
  s.drain(milliseconds(200));
  s.signal(SIGINT);
  const Result r = s.wait(milliseconds(5000));
  EXPECT_FALSE(r.timed_out) << "the break waited for input";
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(ends_with(r.screen, std::string(name_prompt) + "*Break*")) << r.screen;
  EXPECT_EQ(r.screen.find("Hit any key"), std::string::npos);
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before()));
}

// Waits until the program has filled the output pipe and waits to write.
bool wait_until_full(const Pipe& output) {
  for (int tries = 0; tries < 200; ++tries) {
    int queued = 0;
    ioctl(output.read, FIONREAD, &queued);
    if (queued >= 49152) {
      std::this_thread::sleep_for(milliseconds(200));
      return true;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return false;
}

void write_all(int fd, std::string_view bytes) {
  for (std::size_t off = 0; off < bytes.size();) {
    const ssize_t w = write(fd, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    off += static_cast<std::size_t>(w);
  }
}

std::string read_to_end(int fd) {
  std::string text;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

TEST(StalledStreams, break_signal_while_the_output_reader_has_stalled) {
  for (const int sig : break_signals) {
    // The reader comes back: everything written before the break arrives,
    // then *Break*, and the tables do not go on.
    {
      Pipe output;
      Child c(ChildSpec(table_binary)
          .input_from(Stream::from_bytes(long_tables))
          .output_to(Stream::descriptor(output.write)));
      close(output.write);
      output.write = -1;
      ASSERT_TRUE(wait_until_full(output)) << sig;
      c.signal(sig);
      std::this_thread::sleep_for(milliseconds(100));
      const std::string out = read_to_end(output.read);
      const Result& r = c.wait(milliseconds(5000));
      EXPECT_FALSE(r.timed_out) << sig;
      EXPECT_EQ(r.exit_status, 0) << sig;
      EXPECT_TRUE(ends_with(out, "\r\n*Break*")) << sig << ": " << out.substr(out.size() - 200);
      EXPECT_LT(out.size(), 200000U) << sig << ": the tables went on after the break";
    }
    // The reader never comes back: the run ends all the same.
    {
      Pipe output;
      Child c(ChildSpec(table_binary)
          .input_from(Stream::from_bytes(long_tables))
          .output_to(Stream::descriptor(output.write)));
      close(output.write);
      output.write = -1;
      ASSERT_TRUE(wait_until_full(output)) << sig;
      c.signal(sig);
      EXPECT_TRUE(c.ended_within(milliseconds(5000))) << sig << ": the break waited for the reader";
      EXPECT_EQ(c.wait(milliseconds(1000)).exit_status, 0) << sig;
    }
  }
}

TEST(StalledStreams, break_key_while_the_output_reader_has_stalled_gives_the_terminal_back) {
  // The keys come from the terminal, the tables go into a pipe nobody reads.
  Pipe output;
  Child s = start_on_terminal(Stream::terminal(), Stream::descriptor(output.write));
  close(output.write);
  output.write = -1;
  std::string shown;
  while (shown.find(name_prompt) == std::string::npos) {
    char buf[4096];
    const ssize_t n = read(output.read, buf, sizeof buf);
    ASSERT_GT(n, 0) << "no name prompt";
    shown.append(buf, static_cast<std::size_t>(n));
  }
  s.send(long_tables);
  ASSERT_TRUE(wait_until_full(output));
  s.send("\x1c");
  const Result r = s.wait(milliseconds(5000));
  EXPECT_FALSE(r.timed_out) << "the break waited for the reader";
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before())) << "terminal not restored";
}

TEST(StalledStreams, answers_from_a_non_blocking_pipe_arriving_late_give_the_normal_dialogue) {
  const Result want = run_dialogue(one_day);
  ASSERT_EQ(want.exit_status, 0);
  Pipe input;
  // The flag is on the open file the program shares, as a parent that made
  // its end non-blocking would leave it.
  ASSERT_EQ(fcntl(input.read, F_SETFL, fcntl(input.read, F_GETFL) | O_NONBLOCK), 0);
  Child c(ChildSpec(table_binary).input_from(Stream::descriptor(input.read)));
  close(input.read);
  input.read = -1;
  std::size_t from = 0;
  for (std::size_t end; (end = one_day.find('\r', from)) != std::string::npos; from = end + 1) {
    std::this_thread::sleep_for(milliseconds(500));
    write_all(input.write, one_day.substr(from, end + 1 - from));
  }
  const Result& r = c.wait(milliseconds(20000));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, want.out);
  EXPECT_EQ(r.out.find("Input past end of file"), std::string::npos);
}

// Runs the dialogue with `sig` ignored from the start and sent at the first
// question; true when the run went on to its normal end.
void expect_ignored_signal_changes_nothing(int sig) {
  Child c(ChildSpec(table_binary).ignoring(sig));
  ASSERT_TRUE(c.read_until(name_prompt, milliseconds(10000))) << sig;
  c.signal(sig);
  EXPECT_FALSE(c.ended_within(milliseconds(500))) << sig << ": the run ended";
  c.send(one_day);
  const Result& r = c.wait(milliseconds(20000));
  EXPECT_EQ(r.term_signal, 0) << sig;
  EXPECT_EQ(r.exit_status, 0) << sig;
  EXPECT_TRUE(ends_with(r.out, "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n? N\r\n"))
      << sig;
  EXPECT_EQ(r.out.find("*Break*"), std::string::npos) << sig;
}

TEST(StalledStreams, a_signal_ignored_from_the_start_stays_ignored) {
  // nohup's SIGHUP, a background job's SIGINT and SIGQUIT, and SIGTERM.
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) expect_ignored_signal_changes_nothing(sig);
}

}  // namespace
}  // namespace moontrack::e2e
