// SPDX-License-Identifier: GPL-3.0-or-later
// The Hamlib wrapper against Hamlib's own network daemon with the dummy
// rotator behind it, on a loopback port of the test's choosing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#ifndef MOONTRACK_NO_HAMLIB
#include <hamlib/rig.h>
#endif

#include "rotator/rotator_device.h"
#include "rotator/rotctld_daemon.h"
#include "rotator/tracker.h"

namespace moontrack::rotator {
namespace {

using namespace std::chrono_literals;
using test::RotctldDaemon;

// Drives the device that make_hamlib_rotator builds against a live rotctld. The fixture starts a
// daemon for each test, and client returns a device that points at it but is still closed, so the
// test or its Tracker has to open it. Failures are compared as whole Fault values. The last test
// needs no daemon and runs the dummy model directly. A missing Hamlib or, for the fixture's tests,
// a missing rotctld leads to a skip, not a failure.
constexpr int network_model = 2;  // Hamlib's client of rotctld
// The tracker is handed its time with each update, so a test can step through seconds without
// waiting for them.
constexpr double t0 = 1797832800.0;
// Hamlib's code for an input or output error, as its calls return it.
#ifdef MOONTRACK_NO_HAMLIB
constexpr int hamlib_io_error = -6;
#else
// RIG_EIO is positive and Hamlib's calls return it negated. The other branch spells out the number
// because the header is not included there.
constexpr int hamlib_io_error = -RIG_EIO;
#endif

class Rotctld : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the tests may use daemon_
  // without checking it.
  void SetUp() override {
#ifdef MOONTRACK_NO_HAMLIB
    GTEST_SKIP() << "this build has no Hamlib (install libhamlib-dev and configure again)";
#endif
    rotctld_ = test::find_rotctld();
    if (rotctld_.empty()) GTEST_SKIP() << "rotctld not found: install libhamlib-utils to run this test";
    port_ = test::pick_loopback_port();
    ASSERT_GT(port_, 0);
    daemon_ = std::make_unique<RotctldDaemon>(rotctld_, port_);
    ASSERT_TRUE(daemon_->running()) << "rotctld did not start on port " << port_;
  }

  std::unique_ptr<RotatorDevice> client() {
    return make_hamlib_rotator({network_model, daemon_->device(), {}});
  }

  std::string rotctld_;
  int port_ = -1;
  std::unique_ptr<RotctldDaemon> daemon_;
};

TEST_F(Rotctld, opens_the_daemon_and_takes_the_limits_it_reports) {
  auto rotator = client();
  ASSERT_EQ(rotator->open(), std::nullopt);
  // The dummy rotator's limits, passed on by the daemon.
  const RotatorLimits limits = rotator->limits();
  // Compared as float, the precision in which Hamlib keeps angles.
  EXPECT_FLOAT_EQ(static_cast<float>(limits.az.min_deg), -180.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(limits.az.max_deg), 450.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(limits.el.min_deg), 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(limits.el.max_deg), 90.0f);
  EXPECT_NE(rotator->name().find("NET rotctl"), std::string::npos) << rotator->name();
  EXPECT_NE(rotator->name().find(daemon_->device()), std::string::npos) << rotator->name();
  rotator->close();
}

TEST_F(Rotctld, a_position_set_is_read_back_as_the_rotator_gets_there) {
  auto rotator = client();
  ASSERT_EQ(rotator->open(), std::nullopt);
  ASSERT_TRUE(rotator->get_position());
  const AzEl target{30.0, 12.0};
  ASSERT_EQ(rotator->set_position(target), std::nullopt);
  bool moving_seen = false;
  AzEl reading;
  // Real time, because the dummy moves by the clock: 30 degrees within 20 s needs at least 1.5
  // degrees a second.
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < until) {
    const Result<AzEl> read = rotator->get_position();
    ASSERT_TRUE(read) << read.fault().text;
    reading = *read;
    // Leaves before moving_seen is set, so a dummy that jumped straight to the target would fail
    // the check after the loop.
    if (pointing_miss_deg(reading, target) < 0.01) break;
    if (reading.az_deg > 0.5) moving_seen = true;
    std::this_thread::sleep_for(250ms);
  }
  EXPECT_NEAR(reading.az_deg, 30.0, 0.01);
  EXPECT_NEAR(reading.el_deg, 12.0, 0.01);
  EXPECT_TRUE(moving_seen) << "the dummy moves at a few degrees a second, it does not jump";
  EXPECT_EQ(rotator->stop(), std::nullopt);
  rotator->close();
}

TEST_F(Rotctld, says_why_a_rotator_cannot_be_opened) {
  // Nothing is started on this port, so the connection is refused.
  const int nobody = test::pick_loopback_port();
  auto absent = make_hamlib_rotator({network_model, "127.0.0.1:" + std::to_string(nobody), {}});
  // The library's code stays beside its text.
  EXPECT_EQ(absent->open(), Fault::device("IO error", hamlib_io_error));

  auto unknown_model = make_hamlib_rotator({999999, "", {}});
  EXPECT_EQ(unknown_model->open(), Fault::device("no such rotator model in Hamlib (rotctl -l lists them)"));

  // The daemon is up and the model exists, which leaves the unknown key as the reason for the
  // failure.
  auto unknown_setting = make_hamlib_rotator({network_model, daemon_->device(), {{"no_such_key", "1"}}});
  EXPECT_EQ(unknown_setting->open(), Fault::device("the model has no setting no_such_key"));

  // A setting the model has is taken.
  auto with_setting = make_hamlib_rotator({network_model, daemon_->device(), {{"timeout", "1500"}}});
  EXPECT_EQ(with_setting->open(), std::nullopt);
}

// The loss shows at +1 s, a reopen fails at +2, none is tried at +3 and the one at +4 succeeds:
// the gap between tries grows from one second to two.
TEST_F(Rotctld, a_killed_daemon_is_reopened_when_it_is_back_and_tracking_resumes) {
  auto rotator = client();
  Tracker tracker(*rotator, {});
  ASSERT_EQ(tracker.start(), std::nullopt);
  // The target stays put, so the second command can come from the reopening but not from the
  // moon's movement.
  const AzEl moon{20.0, 10.0};
  tracker.update(t0, moon);
  ASSERT_EQ(tracker.status().commands_sent, 1u);

  daemon_->kill();
  tracker.update(t0 + 1.0, moon);
  ASSERT_FALSE(tracker.status().connected);
  // Takes the events out, so that the first one found after the reopening is a new one.
  const auto lost = tracker.take_events();
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_NE(lost[0].text.find("lost: IO error"), std::string::npos) << lost[0].text;

  tracker.update(t0 + 2.0, moon);  // the first reopen, with no daemon: fails
  EXPECT_FALSE(tracker.status().connected);
  // The new daemon starts before the old object is destroyed, which works because kill has already
  // freed the port.
  daemon_ = std::make_unique<RotctldDaemon>(rotctld_, port_);
  ASSERT_TRUE(daemon_->running());
  // The daemon is back by now, so staying disconnected shows that the schedule is kept.
  tracker.update(t0 + 3.0, moon);  // the next is due at +4 s
  EXPECT_FALSE(tracker.status().connected);
  tracker.update(t0 + 4.0, moon);
  ASSERT_TRUE(tracker.status().connected) << tracker.status().fault->text;
  EXPECT_NE(tracker.take_events().at(0).text.find("reopened"), std::string::npos);
  // The new daemon's dummy starts from 0,0; the command goes out again.
  EXPECT_EQ(tracker.status().commands_sent, 2u);
  ASSERT_TRUE(tracker.status().reading);
  // A clock that stands still and a sleep that returns at once: finish takes no real time for
  // waiting.
  tracker.finish({[] { return 0.0; }, [](double) {}});
  EXPECT_FALSE(tracker.status().connected);
}

TEST(RotatorDirect, the_dummy_rotator_without_a_daemon) {
#ifdef MOONTRACK_NO_HAMLIB
  GTEST_SKIP() << "this build has no Hamlib (install libhamlib-dev and configure again)";
#endif
  auto dummy = make_hamlib_rotator({1, "", {}});
  ASSERT_EQ(dummy->open(), std::nullopt);
  EXPECT_EQ(dummy->set_position({45.0, 5.0}), std::nullopt);
  EXPECT_TRUE(dummy->get_position());
  EXPECT_EQ(dummy->stop(), std::nullopt);
  dummy->close();
  // A closed device answers with a fault, not with its last position.
  const Result<AzEl> closed = dummy->get_position();
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.fault(), Fault::device("not open"));
}

}  // namespace
}  // namespace moontrack::rotator
