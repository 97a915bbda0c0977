// SPDX-License-Identifier: GPL-3.0-or-later
// The live program driving the test serial controller through Hamlib's
// GS-232B model, on its pseudo-terminal directly and through rotctld: every
// stop signal ends in a stop the controller receives (after the park when
// asked), on a terminal and in lines; the lines keep pace with a fast clock
// while the controller answers slowly; what the operator sees of it fits
// the screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "e2e/live_program.h"
#include "e2e/rotator/controller_on_pty.h"
#include "e2e/rotator/thread_signals.h"
#include "support/program_command.h"
#include "rotator/rotctld_daemon.h"
#include "terminal/vt_screen.h"

namespace moontrack::e2e {
namespace {

using namespace std::chrono_literals;
using harness::Child;
using harness::split_fields;
using harness::split_lines;

constexpr const char* gs232b = "603";

// The seconds of the day of an ISO 8601 time ("2026-12-21T12:03:20Z").
double day_seconds(const std::string& iso) {
  if (iso.size() < 19) return -1.0;
  return std::stod(iso.substr(11, 2)) * 3600.0 + std::stod(iso.substr(14, 2)) * 60.0 + std::stod(iso.substr(17, 2));
}

double posix_now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The columns of each whole line of `out`, by the header's names.
struct Lines {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::size_t column(const std::string& name) const {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  }
  std::string at(std::size_t row, const std::string& name) const {
    const std::size_t c = column(name);
    return c < rows[row].size() ? rows[row][c] : std::string();
  }
};

Lines lines_of(const std::string& out) {
  Lines l;
  const auto text = split_lines(out, "\n");
  if (text.empty()) return l;
  l.header = split_fields(text[0]);
  // The last piece may be a line still being written.
  const std::size_t whole = out.empty() || out.back() == '\n' ? text.size() : text.size() - 1;
  for (std::size_t i = 1; i < whole; ++i) {
    auto f = split_fields(text[i]);
    if (f.size() == l.header.size()) l.rows.push_back(std::move(f));
  }
  return l;
}

// The rows of the screen as the terminal shows it.
std::vector<std::string> screen_rows(const std::string& bytes) {
  auto screen = test::make_screen(80, 25);
  test::feed(screen, bytes);
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) rows.push_back(test::row_text(screen, r));
  return rows;
}

std::string row_starting(const std::vector<std::string>& rows, const std::string& start) {
  for (const auto& row : rows) {
    if (row.rfind(start, 0) == 0) return row;
  }
  return "";
}

std::string joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const auto& row : rows) all += row + "\n";
  return all;
}

class LiveSerialRotator : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef MOONTRACK_NO_HAMLIB
    GTEST_SKIP() << "this build has no Hamlib (install libhamlib-dev and configure again)";
#endif
  }

  // The controller, started; a failed check when it made no port.
  std::unique_ptr<ControllerOnPty> controller(std::vector<std::string> args, const std::string& link = "") {
    auto c = std::make_unique<ControllerOnPty>(std::move(args), link);
    EXPECT_FALSE(c->path().empty()) << "the controller made no port: " << c->errors();
    return c;
  }
};

// The Moon at azimuth 354 from QF22 at noon: on 0..450 a controller turning
// 2 degrees a second from 0 is still on its way when the signal comes.
const std::vector<std::string> noon{"--locator", "QF22", "--at", "2026-12-21T12:00:00Z", "--az-range", "0,450"};

std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// The commands received from `since` on.
std::vector<std::string> received_since(const ControllerOnPty& c, double since) {
  std::vector<std::string> commands;
  for (const auto& r : c.received()) {
    if (r.posix_s >= since && !r.bytes.empty()) commands.push_back(r.bytes);
  }
  return commands;
}

std::string listed(const std::vector<std::string>& words) {
  std::string all;
  for (const auto& w : words) all += "[" + w + "]";
  return all;
}

// One run to its first command, then SIGTERM: the program ends by it, and
// the controller receives a stop after the signal (after the park to
// 180,0 when `park` is set). `rotator` is the --rotator value.
void stop_by_sigterm(const ControllerOnPty& c, const std::string& rotator, bool terminal, const char* speed,
                     bool park) {
  std::vector<std::string> args = with(noon, {"--rotator", rotator, "--speed", speed});
  if (park) args = with(args, {"--park", "180,0", "--park-on-exit"});
  harness::ChildSpec spec = live_program(args);
  if (terminal) spec.on_terminal();
  Child run(spec);
  const bool going = terminal ? run.read_until([&] {
    const std::string sent = row_starting(screen_rows(run.screen()), "Target");
    return sent.find("Sent  354") != std::string::npos || sent.find("Sent 354") != std::string::npos;
  }, 30s)
                              : run.read_until([&] {
    const Lines l = lines_of(run.out());
    return !l.rows.empty() && l.at(l.rows.size() - 1, "rot_commands") != "0";
  }, 30s);
  ASSERT_TRUE(going) << run.out() << run.err() << joined(screen_rows(run.screen()));
  // Only the program's own thread may take it (under an emulator the tasks
  // are the emulator's own); a worker open to it loses the rotator only when
  // the signal lands in its I/O, which a few runs may not see.
  if (harness::program_command(live_binary).size() == 1) {
    EXPECT_EQ(threads_taking_end_signals(run.pid()), std::vector<std::string>{});
  }
  const double signalled = posix_now();
  run.signal(SIGTERM);
  run.wait(60s);
  EXPECT_EQ(run.result().term_signal, SIGTERM) << run.err();
  EXPECT_EQ(run.err().find("lost"), std::string::npos) << run.err();
  // The controller writes its log as commands arrive.
  std::vector<std::string> after;
  for (int i = 0; i < 50; ++i) {
    after = received_since(c, signalled);
    if (std::find(after.begin(), after.end(), "S") != after.end()) break;
    std::this_thread::sleep_for(20ms);
  }
  const auto stop = std::find(after.begin(), after.end(), "S");
  EXPECT_NE(stop, after.end()) << "no stop after the signal: " << listed(after);
  if (park) {
    const auto parked = std::find(after.begin(), after.end(), "W180 000");
    EXPECT_NE(parked, after.end()) << "no park after the signal: " << listed(after);
    EXPECT_LT(parked, stop) << "the park did not go out before the stop: " << listed(after);
  }
}

// Several runs of each: a signal that lands in the wrong thread at the wrong
// moment loses the rotator instead of stopping it only now and then.
TEST_F(LiveSerialRotator, every_sigterm_ends_in_a_stop_the_controller_receives) {
  constexpr int runs = 5;
  for (const bool terminal : {false, true}) {
    for (const char* speed : {"1", "20"}) {
      for (int i = 0; i < runs; ++i) {
        SCOPED_TRACE(std::string(terminal ? "on a terminal" : "lines") + " at --speed " + speed + ", run " +
                     std::to_string(i + 1));
        const auto c = controller({});
        ASSERT_FALSE(c->path().empty());
        stop_by_sigterm(*c, std::string(gs232b) + "," + c->path(), terminal, speed, false);
      }
    }
  }
}

TEST_F(LiveSerialRotator, with_park_on_exit_the_park_goes_out_before_the_stop) {
  for (const bool terminal : {false, true}) {
    for (const char* speed : {"1", "20"}) {
      SCOPED_TRACE(std::string(terminal ? "on a terminal" : "lines") + " at --speed " + speed);
      // Fast enough to park in a moment.
      const auto c = controller({"--az-rate", "200", "--el-rate", "100"});
      ASSERT_FALSE(c->path().empty());
      stop_by_sigterm(*c, std::string(gs232b) + "," + c->path(), terminal, speed, true);
    }
  }
}

TEST_F(LiveSerialRotator, through_rotctld_every_sigterm_ends_in_a_stop_the_controller_receives) {
  const std::string rotctld = rotator::test::find_rotctld();
  if (rotctld.empty()) GTEST_SKIP() << "rotctld not found: install libhamlib-utils to run this test";
  for (const bool terminal : {false, true}) {
    for (const char* speed : {"1", "20"}) {
      for (const bool park : {false, true}) {
        SCOPED_TRACE(std::string(terminal ? "on a terminal" : "lines") + " at --speed " + speed +
                     (park ? " parking" : ""));
        const auto c = controller({"--az-rate", park ? "200" : "2", "--el-rate", park ? "100" : "1"});
        ASSERT_FALSE(c->path().empty());
        const int port = rotator::test::pick_loopback_port();
        rotator::test::RotctldDaemon daemon(rotctld, port, {"-m", gs232b, "-r", c->path()}, {});
        ASSERT_TRUE(daemon.running());
        stop_by_sigterm(*c, "2," + daemon.device(), terminal, speed, park);
      }
    }
  }
}

// At sixty times real time with a controller that answers 1.5 s late, the
// lines go at the clock's pace, each with the last status and its age; a
// single update still waits for the rotator to take it up.
TEST_F(LiveSerialRotator, lines_keep_pace_with_a_fast_clock_whatever_the_controller) {
  const auto c = controller({"--reply-delay", "1.5"});
  ASSERT_FALSE(c->path().empty());
  const double every = 10.0;
  Child run(live_program(with(noon, {"--rotator", std::string(gs232b) + "," + c->path(), "--speed", "60",
                                     "--every", "10"})));
  ASSERT_TRUE(run.read_until([&] { return !lines_of(run.out()).rows.empty(); }, 30s)) << run.err();
  const auto first_seen = std::chrono::steady_clock::now();
  run.read_for(6s);
  const double real_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - first_seen).count();
  run.signal(SIGTERM);
  run.wait(30s);
  const Lines l = lines_of(run.out());
  ASSERT_FALSE(l.rows.empty());
  const double start = day_seconds("2026-12-21T12:00:00Z");
  const double last_time = day_seconds(l.at(l.rows.size() - 1, "time_utc"));
  // A hang guard, not a benchmark: within a few updates of where the clock is.
  EXPECT_GT(last_time - start, 60.0 * real_s - 4 * every)
      << l.rows.size() << " lines in " << real_s << " s real, the last at " << l.at(l.rows.size() - 1, "time_utc");
  // The slow controller's status is shown with its age: none before the
  // first, later one that is always behind the line, by more than a line.
  EXPECT_EQ(l.at(0, "rot_status_age_s"), "");
  double oldest = 0.0;
  for (std::size_t i = 1; i < l.rows.size(); ++i) {
    const std::string age = l.at(i, "rot_status_age_s");
    if (age.empty()) continue;
    EXPECT_GE(std::stod(age), 0.0) << l.at(i, "time_utc");
    oldest = std::max(oldest, std::stod(age));
  }
  EXPECT_GT(oldest, every) << "the controller answers 1.5 s late, 90 s of this clock";
}

TEST_F(LiveSerialRotator, a_single_update_waits_for_a_slow_controller_to_take_it_up) {
  const auto c = controller({"--reply-delay", "1.5"});
  ASSERT_FALSE(c->path().empty());
  Child run(live_program(with(noon, {"--rotator", std::string(gs232b) + "," + c->path(), "--once"})));
  run.wait(30s);
  EXPECT_EQ(run.result().exit_status, 0) << run.err();
  const Lines l = lines_of(run.out());
  ASSERT_EQ(l.rows.size(), 1u) << run.out();
  EXPECT_EQ(l.at(0, "rot_commands"), "1") << run.out();
  EXPECT_EQ(l.at(0, "rot_state"), "tracking");
  EXPECT_EQ(l.at(0, "rot_status_age_s"), "0.0");
}

// A controller left at 430: the reading is 70 on the compass, in the lines
// and beside the figure on the screen.
TEST_F(LiveSerialRotator, a_reading_past_north_shows_its_compass_bearing) {
  const auto c = controller({"--start", "430,10", "--reply-delay", "0.3"});
  ASSERT_FALSE(c->path().empty());
  const std::string rotator = std::string(gs232b) + "," + c->path();
  Child once(live_program(with(noon, {"--rotator", rotator, "--once"})));
  once.wait(30s);
  const Lines l = lines_of(once.out());
  ASSERT_EQ(l.rows.size(), 1u) << once.out() << once.err();
  EXPECT_EQ(l.at(0, "rot_az_deg"), "430.00");
  EXPECT_EQ(l.at(0, "rot_bearing_deg"), "70.00");
  // The Moon's azimuth, 354, is a bearing already.
  EXPECT_EQ(l.at(0, "rot_target_bearing_deg"), l.at(0, "rot_target_az_deg"));

  const auto later = controller({"--start", "430,10"});
  Child screen(live_program(with(noon, {"--rotator", std::string(gs232b) + "," + later->path()})).on_terminal());
  ASSERT_TRUE(screen.read_until([&] {
    return row_starting(screen_rows(screen.screen()), "Target").find("=70.0\xC2\xB0") != std::string::npos;
  }, 20s)) << joined(screen_rows(screen.screen()));
  const std::string row = row_starting(screen_rows(screen.screen()), "Target");
  EXPECT_NE(row.find("430.0\xC2\xB0=70.0\xC2\xB0 10.0\xC2\xB0"), std::string::npos) << row;
  screen.signal(SIGTERM);
  screen.wait(30s);
}

// A serial port by its long stable name: the rotator's row keeps the state
// and the reason in sight, within the 79 columns of the screen.
TEST_F(LiveSerialRotator, a_long_device_name_leaves_the_state_and_the_reason_in_sight) {
  const std::string by_id = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-with-a-longer-name-than-most";
  const auto c = controller({}, by_id);
  ASSERT_FALSE(c->path().empty());
  Child run(live_program(with(noon, {"--rotator", std::string(gs232b) + "," + c->link()})).on_terminal());
  const auto rotator_row = [&] { return row_starting(screen_rows(run.screen()), "Rotator "); };
  ASSERT_TRUE(run.read_until([&] { return rotator_row().find("  TRACKING") != std::string::npos; }, 20s))
      << joined(screen_rows(run.screen()));
  EXPECT_NE(rotator_row().find("-longer-name-than-most  TRACKING"), std::string::npos) << rotator_row();
  EXPECT_EQ(rotator_row().rfind("Rotator    model 603", 0), 0u) << rotator_row();

  // The port goes, as an unplugged adapter's would: lost, with why.
  c->signal(SIGUSR1);
  ASSERT_TRUE(run.read_until([&] {
    const std::string row = rotator_row();
    return row.find("  LOST (") != std::string::npos && row.find("), reopening every ") != std::string::npos;
  }, 30s)) << joined(screen_rows(run.screen()));
  EXPECT_LE(rotator_row().find_last_not_of(' ') + 1, 79u) << rotator_row();
  run.signal(SIGTERM);
  run.wait(60s);
}

// Ended while the rotator is lost: parking is not said, the rotator is shown
// lost to the end.
TEST_F(LiveSerialRotator, an_end_while_the_rotator_is_lost_says_no_parking) {
  const auto c = controller({});
  ASSERT_FALSE(c->path().empty());
  Child run(live_program(with(noon, {"--rotator", std::string(gs232b) + "," + c->path(), "--park", "180,0",
                                     "--park-on-exit"}))
                .on_terminal());
  const auto rotator_row = [&] { return row_starting(screen_rows(run.screen()), "Rotator "); };
  ASSERT_TRUE(run.read_until([&] { return rotator_row().find("  TRACKING") != std::string::npos; }, 20s))
      << joined(screen_rows(run.screen()));
  c->signal(SIGUSR1);
  ASSERT_TRUE(run.read_until([&] { return rotator_row().find("  LOST (") != std::string::npos; }, 30s))
      << joined(screen_rows(run.screen()));
  run.signal(SIGTERM);
  run.wait(60s);
  EXPECT_EQ(run.result().term_signal, SIGTERM);
  const auto last = screen_rows(run.screen());
  EXPECT_EQ(joined(last).find("Parking the rotator"), std::string::npos) << joined(last);
  EXPECT_NE(row_starting(last, "Rotator ").find("LOST"), std::string::npos) << joined(last);
}

}  // namespace
}  // namespace moontrack::e2e
