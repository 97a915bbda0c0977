// SPDX-License-Identifier: GPL-3.0-or-later
// The Hamlib wrapper and the rig tracker against Hamlib's own network daemon
// with the dummy rig behind it, on a loopback port of the test's choosing;
// what the rig holds is read back from the daemon directly.
#include <gtest/gtest.h>

#include <memory>

#include "radio/rig_device.h"
#include "radio/rig_tracker.h"
#include "radio/rigctld_daemon.h"
#include "rotator/rotctld_daemon.h"

namespace moontrack::radio {
namespace {

using test::RigctldDaemon;

constexpr int network_model = 2;  // Hamlib's client of rigctld

class Rigctld : public ::testing::Test {
 protected:
  // Runs before each test, so each starts with a daemon process of its own. A skip or a failed
  // assertion here keeps the test body from running.
  void SetUp() override {
    if (!rig_support_built()) GTEST_SKIP() << "this build has no Hamlib (Debian: libhamlib-dev)";
    rigctld_ = test::find_rigctld();
    if (rigctld_.empty()) GTEST_SKIP() << "rigctld not found (Debian: libhamlib-utils)";
    // Kept in a member so that a test can start a second daemon on the port its client already
    // knows.
    port_ = rotator::test::pick_loopback_port();
    ASSERT_GT(port_, 0);
    daemon_ = std::make_unique<RigctldDaemon>(rigctld_, port_);
    ASSERT_TRUE(daemon_->running()) << "rigctld did not start on port " << port_;
  }

  std::unique_ptr<RigDevice> client() { return make_hamlib_rig({network_model, daemon_->device(), {}}); }

  std::string rigctld_;
  int port_ = 0;
  std::unique_ptr<RigctldDaemon> daemon_;
};

TEST_F(Rigctld, split_puts_receive_and_transmit_on_their_own_vfos) {
  auto rig = client();
  const auto opened = rig->open();
  // open(), set_split() and the setters return an optional fault, so an empty result is success
  // and ASSERT_FALSE checks that the call worked.
  ASSERT_FALSE(opened) << opened->text;
  EXPECT_TRUE(rig->caps().split);
  ASSERT_FALSE(rig->set_split());
  // The two frequencies lie 4890 Hz apart, so swapped VFOs would show. Both are whole numbers far
  // below 2^53, which a double holds exactly, so the comparisons below can ask for equality.
  ASSERT_FALSE(rig->set_freq(10367995110.0));
  ASSERT_FALSE(rig->set_split_freq(10368000000.0));
  EXPECT_EQ(daemon_->frequency(), std::optional<double>(10367995110.0));
  EXPECT_EQ(daemon_->split_frequency(), std::optional<double>(10368000000.0));
  const auto rx = rig->get_freq();
  const auto tx = rig->get_split_freq();
  ASSERT_TRUE(rx && tx);
  EXPECT_DOUBLE_EQ(*rx, 10367995110.0);
  EXPECT_DOUBLE_EQ(*tx, 10368000000.0);
  rig->close();
  // Closing leaves the rig where it was set.
  EXPECT_EQ(daemon_->frequency(), std::optional<double>(10367995110.0));
}

TEST_F(Rigctld, reads_the_ptt_keyed_at_the_daemon) {
  auto rig = client();
  const auto opened = rig->open();
  ASSERT_FALSE(opened) << opened->text;
  // Both states are tried, so a get_ptt() that gave a constant answer would fail one of the two
  // passes.
  for (const bool keyed : {true, false}) {
    ASSERT_TRUE(daemon_->ask(keyed ? "T 1" : "T 0"));
    const auto ptt = rig->get_ptt();
    ASSERT_TRUE(ptt) << ptt.fault().text;
    EXPECT_EQ(*ptt, keyed);
  }
}

TEST_F(Rigctld, a_killed_daemon_is_a_fault_and_its_successor_is_opened_again) {
  auto rig = client();
  const auto opened = rig->open();
  ASSERT_FALSE(opened) << opened->text;
  // kill() returns only after the process has been reaped, so the next read surely meets a dead
  // daemon.
  daemon_->kill();
  const auto lost = rig->get_freq();
  ASSERT_FALSE(lost);
  EXPECT_NE(lost.fault().code, 0);
  EXPECT_FALSE(not_offered(lost.fault()));
  // A value here is a fault: with no daemon on the port, opening again must fail.
  EXPECT_TRUE(rig->open().has_value());

  // The new daemon is constructed before the assignment releases the old pointer, so the port has
  // to be free already; the kill() above sees to that.
  daemon_ = std::make_unique<RigctldDaemon>(rigctld_, port_);
  ASSERT_TRUE(daemon_->running());
  // The same rig object is opened again, which shows that a client can recover from the loss
  // without being rebuilt.
  ASSERT_FALSE(rig->open());
  EXPECT_TRUE(rig->get_freq());
}

TEST_F(Rigctld, the_tracker_follows_receive_and_sets_transmit_in_the_window) {
  auto rig = client();
  // 06:00 is a transmit period (even): the window is 05:59:59.
  RigTracker tracker(*rig, {{60, TxChoice::even}, 1.0, 1.0});
  const auto started = tracker.start();
  ASSERT_FALSE(started) << started->text;
  // A whole multiple of 3600 seconds, 499398 hours after the Unix epoch; 499398 leaves 6 when
  // divided by 24, hence 06:00 UTC.
  constexpr double hour = 1797832800.0;
  // 05:59:54.5 is before the window: receive is set at once, while transmit must not yet have its
  // new frequency.
  tracker.update(hour - 5.5, 0.0, {10367995000.0, 10368000000.0});
  EXPECT_EQ(daemon_->frequency(), std::optional<double>(10367995000.0));
  EXPECT_NE(daemon_->split_frequency(), std::optional<double>(10368000000.0));
  // 05:59:59.5 is inside the window, so transmit is set now. Both time arguments advance by 5
  // seconds from the first call, and receive moves by 10 Hz to show that it is still followed.
  tracker.update(hour - 0.5, 5.0, {10367995010.0, 10368000000.0});
  EXPECT_EQ(daemon_->frequency(), std::optional<double>(10367995010.0));
  EXPECT_EQ(daemon_->split_frequency(), std::optional<double>(10368000000.0));
  EXPECT_EQ(tracker.status().state, RigState::tracking);
  tracker.finish();
}

// Outside the fixture because no daemon is needed, so it runs even where rigctld is not installed.
TEST(RigOpen, says_why_a_rig_cannot_be_opened) {
  if (!rig_support_built()) GTEST_SKIP() << "this build has no Hamlib (Debian: libhamlib-dev)";
  const int port = rotator::test::pick_loopback_port();  // nothing listens there
  auto nobody = make_hamlib_rig({network_model, "127.0.0.1:" + std::to_string(port), {}});
  const auto fault = nobody->open();
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->code, 0);
  auto unknown = make_hamlib_rig({999999, "", {}});
  EXPECT_EQ(unknown->open(), Fault::device("no such rig model in Hamlib (rigctl -l lists them)"));
  // Creating the rig does not report the unknown setting; the fault comes from open() and names
  // the setting.
  auto bad_setting = make_hamlib_rig({1, "", {{"no_such_setting", "1"}}});
  EXPECT_EQ(bad_setting->open(), Fault::device("the model has no setting no_such_setting"));
}

}  // namespace
}  // namespace moontrack::radio
