// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "radio/fake_rig.h"
#include "radio/rig_worker.h"

namespace moontrack::radio {
namespace {

constexpr double t0 = 1797832860.25;  // 2026-12-21 06:01:00.25 UTC, a receive period

TEST(RigWorker, takes_the_latest_instant_and_closes_the_rig_at_the_end) {
  // The worker uses the tracker and the tracker the rig, so they are declared in this order and
  // destroyed in reverse.
  test::FakeRig rig;
  RigTracker tracker(rig, {{60, TxChoice::even}, 1.0, 1.0});
  ASSERT_FALSE(tracker.start());
  RigWorker worker(tracker);
  worker.post(t0, t0, {144.1e6, 144.2e6});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The status time stays empty until the worker has handled an instant; the deadline makes a
  // stuck worker fail the test instead of hanging it.
  while (!worker.status_time() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(worker.status_time(), std::optional<double>(t0));
  EXPECT_EQ(worker.status().rx_set_hz, std::optional<double>(144.1e6));
  // FakeRig has no lock, so its fields are read only after finish() has returned.
  EXPECT_TRUE(worker.finish(5.0));
  EXPECT_FALSE(rig.is_open);
  EXPECT_DOUBLE_EQ(rig.vfo_hz, 144.1e6);  // left where it was set
}

}  // namespace
}  // namespace moontrack::radio
