// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "rotator/fake_rotator.h"
#include "rotator/rotator_worker.h"

namespace moontrack::rotator {
namespace {

using namespace std::chrono_literals;
using test::FakeRotator;

constexpr double t0 = 1797832800.0;

// A rotator whose reading hangs until the test lets it go, like a serial
// controller that does not answer until its timeout.
class HangingRotator final : public RotatorDevice {
 public:
  FakeRotator inner;
  std::optional<Fault> open() override { return inner.open(); }
  RotatorLimits limits() const override { return inner.limits(); }
  std::optional<Fault> set_position(const AzEl& p) override { return inner.set_position(p); }
  Result<AzEl> get_position() override {
    std::unique_lock lock(mutex);
    ++reads;
    read_started.notify_all();
    released.wait(lock, [this] { return !hanging; });
    return inner.get_position();
  }
  std::optional<Fault> stop() override { return inner.stop(); }
  void close() override { inner.close(); }
  std::string name() const override { return "hanging"; }

  void hang() {
    std::lock_guard lock(mutex);
    hanging = true;
    reads = 0;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      hanging = false;
    }
    released.notify_all();
  }
  bool wait_for_reads(int n) {
    std::unique_lock lock(mutex);
    return read_started.wait_for(lock, 5s, [&] { return reads >= n; });
  }

  std::mutex mutex;
  std::condition_variable released;
  std::condition_variable read_started;
  bool hanging = false;
  int reads = 0;
};

ExitClock no_wait() {
  return {[] { return 0.0; }, [](double) {}};
}

TEST(RotatorWorker, a_rotator_that_hangs_never_holds_up_the_caller) {
  HangingRotator rotator;
  Tracker tracker(rotator, {});
  ASSERT_FALSE(tracker.start());
  rotator.hang();
  RotatorWorker worker(tracker);
  worker.post(t0, {120.0, 30.0});
  ASSERT_TRUE(rotator.wait_for_reads(1));
  // While the rotator hangs the display goes on posting and reading status.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= 100; ++i) {
    worker.post(t0 + i, {120.0 + 0.1 * i, 30.0});
    (void)worker.status();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_FALSE(worker.status_time());
  rotator.release();
  // The instants posted meanwhile collapse into the latest one.
  for (int i = 0; i < 500 && worker.status_time() != t0 + 100; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(worker.status_time(), t0 + 100);
  worker.finish(no_wait());
  EXPECT_EQ(rotator.reads, 2);
  EXPECT_FALSE(rotator.inner.is_open);
  EXPECT_EQ(rotator.inner.stops, 1);
}

TEST(RotatorWorker, passes_on_the_status_and_events_of_the_tracker) {
  FakeRotator fake;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  RotatorWorker worker(tracker);
  worker.post(t0, {120.0, 30.0});
  for (int i = 0; i < 500 && !worker.status_time(); ++i) std::this_thread::sleep_for(10ms);
  const auto status = worker.status();
  ASSERT_TRUE(status.command);
  EXPECT_DOUBLE_EQ(status.command->az_deg, 120.0);
  EXPECT_EQ(status.commands_sent, 1u);
  ASSERT_TRUE(status.reading);

  fake.answering = false;  // read by the worker thread only after the post
  worker.post(t0 + 1.0, {120.0, 30.0});
  for (int i = 0; i < 500 && worker.status_time() != t0 + 1.0; ++i) std::this_thread::sleep_for(10ms);
  const auto events = worker.take_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].text.find("lost"), std::string::npos);
  EXPECT_FALSE(worker.status().connected);
  worker.finish(no_wait());
}

}  // namespace
}  // namespace moontrack::rotator
