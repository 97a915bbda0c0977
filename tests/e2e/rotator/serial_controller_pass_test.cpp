// SPDX-License-Identifier: GPL-3.0-or-later
// The live program driving the test serial controller through Hamlib's
// GS-232B model, as the README's serial example does: a whole pass across
// north over Sydney in simulated time, the controller turning as fast,
// relative to the clock, as a real one does in real time. The controller
// turns 0..450 while the model reports -180..450; the pass must stay on the
// controller's own range, one step at a time, on the Moon throughout.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "e2e/live_program.h"
#include "e2e/rotator/controller_on_pty.h"
#include "support/child_process.h"

namespace moontrack::e2e {
namespace {

using namespace std::chrono_literals;

// The clock at 600 times real time, so the controller turns at 600 times
// its 2 and 1 degrees a second.
constexpr const char* clock_speed = "600";
constexpr const char* az_rate = "1200";
constexpr const char* el_rate = "600";
constexpr double step_deg = 1.0;

struct Command {
  std::string utc;  // as the controller logged it (its real time)
  int az = 0, el = 0;
};

// The positions the controller was told ("W426 000"), in the order received.
std::vector<Command> commands_to(const ControllerOnPty& controller) {
  std::vector<Command> commands;
  for (const auto& r : controller.received("W")) {
    Command c;
    c.utc = r.utc;
    if (std::sscanf(r.bytes.c_str() + 1, "%d %d", &c.az, &c.el) != 2) {
      ADD_FAILURE() << "a command out of its format: " << r.utc << " \"" << r.bytes << "\"";
      continue;
    }
    commands.push_back(c);
  }
  return commands;
}

class SerialPass : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef MOONTRACK_NO_HAMLIB
    GTEST_SKIP() << "this build has no Hamlib (install libhamlib-dev and configure again)";
#endif
    controller_.emplace(std::vector<std::string>{"--az-rate", az_rate, "--el-rate", el_rate});
    ASSERT_FALSE(controller_->path().empty()) << "the controller made no port: " << controller_->errors();
  }
  void TearDown() override { controller_.reset(); }

  std::optional<ControllerOnPty> controller_;
};

TEST_F(SerialPass, a_pass_across_north_stays_on_the_controllers_own_range_and_on_the_moon) {
  // Sydney, 5 February 2025: the Moon rises at 02:31 UTC at azimuth 67,
  // crosses north at 35 degrees and sets at 12:50 at 293. An update a
  // minute, the lines mode.
  harness::Child run(live_program({"--lat", "-33.87", "--lon", "151.21", "--rotator", "603," + controller_->path(),
                                   "--at", "2025-02-05T02:15:00Z", "--speed", clock_speed, "--every", "60"},
                                  scratch_folder()));
  ASSERT_TRUE(run.read_until([&] { return run.out().find("2025-02-05T13:00:00Z") != std::string::npos; }, 150s))
      << run.err();
  run.signal(SIGTERM);
  run.wait(30s);
  EXPECT_EQ(run.err(), "");

  const auto commands = commands_to(*controller_);
  ASSERT_GT(commands.size(), 50u);
  // The first slew goes to the rise; from there on, never more than the
  // step from the command before (a whole degree more where the
  // controller's whole degrees round it up), so never the long way round.
  for (std::size_t i = 1; i < commands.size(); ++i) {
    const Command& p = commands[i - 1];
    const Command& c = commands[i];
    EXPECT_LE(std::abs(c.az - p.az), step_deg + 1.0) << c.utc << ": W" << c.az << " after W" << p.az;
    EXPECT_LE(std::abs(c.el - p.el), step_deg + 1.0) << c.utc << ": el " << c.el << " after " << p.el;
  }
  // Westward through north on the upper turn of 0..450.
  EXPECT_NEAR(commands.front().az, 427.0, 2.0);
  EXPECT_GT(commands.back().az, 285);
  EXPECT_LT(commands.back().az, 300);

  // From the rise on the controller's reading is within 2 degrees of the
  // Moon on both axes (as bearings: 427 is 67). A line shows the last status
  // the rotator's thread has, which may be an update or two old: the reading
  // is compared with the Moon of the line it was read for.
  const auto lines = harness::split_lines(run.out(), "\n");
  ASSERT_FALSE(lines.empty());
  const auto header = harness::split_fields(lines.front());
  const auto column = [&](const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return static_cast<std::size_t>(at - header.begin());
  };
  const std::size_t moon_az_at = column("az_deg"), moon_el_at = column("el_refracted_deg");
  const std::size_t reads_az_at = column("rot_az_deg"), reads_el_at = column("rot_el_deg");
  const std::size_t age_at = column("rot_status_age_s");
  std::vector<std::vector<std::string>> records;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto f = harness::split_fields(lines[i]);
    if (f.size() == header.size()) records.push_back(std::move(f));
  }
  int lines_up = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& f = records[i];
    if (f[reads_az_at].empty() || f[age_at].empty()) continue;
    const auto back = static_cast<std::size_t>(std::lround(std::stod(f[age_at]) / 60.0));
    if (back > i) continue;
    const auto& then = records[i - back];
    // The refracted elevation is left empty with the Moon well below the
    // horizon.
    if (then[moon_el_at].empty()) continue;
    const double moon_az = std::stod(then[moon_az_at]);
    const double moon_el = std::stod(then[moon_el_at]);
    if (moon_el < 0.0) continue;
    ++lines_up;
    const double reads_az = std::stod(f[reads_az_at]);
    const double reads_el = std::stod(f[reads_el_at]);
    const double az_miss = std::fabs(std::remainder(reads_az - moon_az, 360.0));
    EXPECT_LE(az_miss, 2.0) << then[0] << ": reads " << reads_az << ", the Moon at " << moon_az;
    EXPECT_LE(std::fabs(reads_el - moon_el), 2.0) << then[0] << ": reads " << reads_el << ", the Moon at " << moon_el;
  }
  EXPECT_GT(lines_up, 500);
}

}  // namespace
}  // namespace moontrack::e2e
