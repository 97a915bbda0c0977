// SPDX-License-Identifier: GPL-3.0-or-later
// Ten years of tables at a one-minute increment, as one request: the program
// must run it in the same memory as a month, since it keeps no table and
// hands its output on in blocks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace moontrack::long_run {
namespace {

struct Measured {
  int exit_status = -1;    // -1 when it did not exit normally
  long own_peak_kb = 0;    // this run's peak resident size (wait4)
  long children_peak_kb = 0;  // getrusage(RUSAGE_CHILDREN) after it: the peak of every run so far
  double user_seconds = 0.0;
  double wall_seconds = 0.0;
};

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs the program with `input` as standard input (a file) and standard
// output on /dev/null.
Measured run_quietly(std::string_view input) {
  char path[] = "/tmp/moontrack-long-input-XXXXXX";
  const int in = mkstemp(path);
  if (in < 0) throw std::runtime_error("mkstemp");
  unlink(path);
  if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) throw std::runtime_error("write");
  lseek(in, 0, SEEK_SET);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    close(in);
    close(out);
    execl(MOONTRACK_E2E_BINARY, MOONTRACK_E2E_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in);
  Measured m;
  int status = 0;
  rusage own{};
  wait4(pid, &status, 0, &own);
  m.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) m.exit_status = WEXITSTATUS(status);
  m.own_peak_kb = own.ru_maxrss;
  m.user_seconds = seconds_of(own.ru_utime);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  m.children_peak_kb = children.ru_maxrss;
  return m;
}

std::string request(int days) {
  return "QX9Z\rN\r1\r\r1,1,1990\r" + std::to_string(days) + "\rN\r";
}

TEST(LongRun, ten_years_at_one_minute_run_in_the_memory_of_thirty_days) {
  // The month runs first, so the children's peak after it is the month's and
  // after the decade the larger of the two.
  const Measured month = run_quietly(request(30));
  const Measured decade = run_quietly(request(3653));
  std::printf("30 days:  %.2f s, peak %ld KB\n3653 days: %.2f s (%.2f s user), peak %ld KB\n",
              month.wall_seconds, month.own_peak_kb, decade.wall_seconds, decade.user_seconds,
              decade.own_peak_kb);
  RecordProperty("month_peak_kb", static_cast<int>(month.own_peak_kb));
  RecordProperty("decade_peak_kb", static_cast<int>(decade.own_peak_kb));
  RecordProperty("decade_seconds", static_cast<int>(decade.wall_seconds));

  EXPECT_EQ(month.exit_status, 0);
  EXPECT_EQ(decade.exit_status, 0);
  EXPECT_LE(decade.children_peak_kb - month.children_peak_kb, 2048)
      << "ten years took more memory than thirty days";
  // The output is not kept, so the work done shows that the decade ran to
  // its end and did not stop early with a failure: 122 times the month's
  // days, taken as at least 60 times its time.
  EXPECT_GE(decade.user_seconds, 60.0 * month.user_seconds);
}

}  // namespace
}  // namespace moontrack::long_run
