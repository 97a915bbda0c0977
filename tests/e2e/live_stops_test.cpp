// SPDX-License-Identifier: GPL-3.0-or-later
// The live program ends soon after a stop signal or q whatever it is doing:
// computing updates as fast as it can, or writing to a reader that takes
// nothing. And a reader that only pauses loses nothing, also when the pipe
// is non-blocking.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "live_program.h"
#include "support/child_process.h"
#include "support/text_lines.h"

namespace moontrack::e2e {
namespace {

using harness::Child;
using harness::Stream;
using std::chrono::milliseconds;

// Updates falling due far faster than they can be computed.
const std::vector<std::string> full_speed = {"--locator", "JO62", "--speed", "100000",
                                             "--every", "1"};

// The time from a signal (or key) to the end, and how the child ended.
struct Stop {
  milliseconds took;
  bool ended;
};

Stop stop_by(Child& live, int sig, const std::string& key = "") {
  const auto start = std::chrono::steady_clock::now();
  if (key.empty()) {
    live.signal(sig);
  } else {
    live.send(key);
  }
  const bool ended = live.ended_within(milliseconds(1000));
  return {std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start),
          ended};
}

struct FullSpeedCase {
  const char* what;
  bool screen;
  int sig;          // the stop signal, or 0 for the key
  int term_signal;  // how the program then ends: by the signal, or normally
};

TEST(LiveStops, a_stop_ends_a_run_at_full_speed_within_a_second) {
  SKIP_WITHOUT_LIVE();
  const FullSpeedCase cases[] = {
      {"lines, SIGTERM", false, SIGTERM, SIGTERM}, {"lines, SIGHUP", false, SIGHUP, SIGHUP},
      {"lines, SIGINT", false, SIGINT, SIGINT},    {"lines, SIGQUIT", false, SIGQUIT, 0},
      {"screen, SIGTERM", true, SIGTERM, SIGTERM}, {"screen, q", true, 0, 0},
  };
  for (const FullSpeedCase& c : cases) {
    SCOPED_TRACE(c.what);
    harness::ChildSpec spec = live_program(full_speed, scratch_folder());
    if (c.screen) spec.on_terminal();
    Child live(spec);
    // Well behind its updates by now.
    live.read_for(milliseconds(800));
    ASSERT_TRUE(live.running()) << live.err();
    const Stop stop = stop_by(live, c.sig, c.sig == 0 ? "q" : "");
    EXPECT_TRUE(stop.ended) << "still running " << stop.took.count() << " ms after the stop";
    const harness::Result& r = live.wait(milliseconds(2000));
    EXPECT_EQ(r.term_signal, c.term_signal);
    if (c.term_signal == 0) {
      EXPECT_EQ(r.exit_status, 0) << r.err;
    }
  }
}

// A pipe that the test never reads, filled before the program starts: its
// first write finds no room.
struct StalledPipe {
  int fds[2] = {-1, -1};
  StalledPipe() {
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(fds[1], block.data(), block.size()) > 0) {
    }
    fcntl(fds[1], F_SETFL, 0);
  }
  ~StalledPipe() {
    for (const int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  StalledPipe(const StalledPipe&) = delete;
  StalledPipe& operator=(const StalledPipe&) = delete;
};

TEST(LiveStops, sigterm_ends_a_run_whose_reader_has_stopped_within_a_second) {
  SKIP_WITHOUT_LIVE();
  for (const bool with_rotator : {false, true}) {
    SCOPED_TRACE(with_rotator ? "with the dummy rotator" : "without a rotator");
    std::vector<std::string> args = {"--locator", "JO62", "--speed", "200", "--every", "1"};
    if (with_rotator) args.insert(args.end(), {"--rotator", "1"});
    StalledPipe stalled;
    ASSERT_GE(stalled.fds[1], 0);
    Child live(live_program(args, scratch_folder()).output_to(Stream::descriptor(stalled.fds[1])));
    live.read_for(milliseconds(1500));  // its standard error; the output stays unread
    ASSERT_TRUE(live.running()) << live.err();
    const Stop stop = stop_by(live, SIGTERM);
    EXPECT_TRUE(stop.ended) << "still running " << stop.took.count() << " ms after SIGTERM";
    const harness::Result& r = live.wait(milliseconds(2000));
    EXPECT_EQ(r.term_signal, SIGTERM);
    EXPECT_EQ(r.err, "");
  }
}

// Given: a line's first field, "YYYY-MM-DDTHH:MM:SSZ".
// Returns: its seconds from the start of its month, or -1.
long seconds_of(const std::string& field) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(field.c_str(), "%d-%d-%dT%d:%d:%dZ", &y, &mo, &d, &h, &mi, &s) != 6) return -1;
  return ((d * 24L + h) * 60L + mi) * 60L + s;
}

TEST(LiveStops, a_non_blocking_pipe_whose_reader_pauses_loses_no_line) {
  SKIP_WITHOUT_LIVE();
  int fds[2] = {-1, -1};
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  // The flag is on the open file that the program writes through. The pipe
  // is made as small as it goes (a page), so that a slow build, or one under
  // an emulator, fills it many times over too.
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  const int pipe_size = fcntl(fds[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(pipe_size, 0);
  Child live(live_program({"--locator", "JO62", "--at", "2025-03-14T18:00:00Z", "--speed", "2000",
                           "--every", "1"},
                          scratch_folder())
                 .output_to(Stream::descriptor(fds[1])));
  close(fds[1]);
  // The reader waits until the program has filled the pipe (an emulated
  // build writes its lines slowly), then pauses while the program meets a
  // full pipe again and again.
  for (int waited_ms = 0; waited_ms < 20000; waited_ms += 50) {
    int queued = 0;
    if (ioctl(fds[0], FIONREAD, &queued) != 0 || queued >= pipe_size) break;
    live.read_for(milliseconds(50));
  }
  live.read_for(milliseconds(2000));
  std::string out;
  // Reads for `period`, and on (for at most `longest`) until more than
  // `least` bytes have come.
  const auto read_some = [&](milliseconds period, std::size_t least, milliseconds longest) {
    const auto start = std::chrono::steady_clock::now();
    char buf[65536];
    while (true) {
      const auto now = std::chrono::steady_clock::now();
      if (now - start >= longest || (now - start >= period && out.size() > least)) break;
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
  };
  read_some(milliseconds(1000), 2u * static_cast<std::size_t>(pipe_size), milliseconds(20000));
  live.signal(SIGTERM);
  const harness::Result& r = live.wait(milliseconds(3000));
  read_some(milliseconds(3000), 0, milliseconds(3000));  // the rest, to the end of the pipe
  close(fds[0]);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.term_signal, SIGTERM);

  const std::vector<std::string> lines = harness::split_lines(out, "\n");
  ASSERT_GT(out.size(), 2u * static_cast<std::size_t>(pipe_size))
      << "too few lines to have filled the pipe";
  EXPECT_EQ(lines.front().rfind("time_utc,", 0), 0u);
  // One line a second of the clock, none missing, none cut: the last may be
  // cut only by the end.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::vector<std::string> fields = harness::split_fields(lines[i]);
    ASSERT_EQ(fields.size(), harness::split_fields(lines.front()).size())
        << "line " << i << ": " << lines[i];
    // The first update is the start's own instant, a fraction of a second
    // after --at (more under an emulator), shown to the second; from the
    // second update on the lines stand on whole seconds, one after another.
    if (i < 2) continue;
    ASSERT_EQ(seconds_of(fields[0]),
              seconds_of(harness::split_fields(lines[2])[0]) + static_cast<long>(i) - 2)
        << "line " << i << ": " << lines[i];
  }
}

}  // namespace
}  // namespace moontrack::e2e
