// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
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

// The end of a run in real time, the fake rotator moving as time passes
// (only the worker's thread touches it until finish returns).
ExitClock real_time(FakeRotator& fake) {
  return {[] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
          [&fake](double s) {
            std::this_thread::sleep_for(std::chrono::duration<double>(s));
            fake.advance(s);
          }};
}

// True from `after` on, counted from its making: a second stop signal or q
// while the rotator parks.
std::function<bool()> interrupted_after(std::chrono::milliseconds after) {
  const auto at = std::chrono::steady_clock::now() + after;
  return [at] { return std::chrono::steady_clock::now() >= at; };
}

bool called(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A rotator crawling to a park position a minute away: the interruption
// ends the parking within a second, and the stop goes out at once, also for
// a single update that would otherwise leave the rotator going.
TEST(RotatorWorker, an_interrupted_parking_stops_the_rotator_within_a_second) {
  for (const bool stop : {true, false}) {
    FakeRotator fake;
    fake.rate_deg_per_s = 2.0;
    PointingSettings settings;
    settings.park = AzEl{240.0, 0.0};
    settings.park_on_exit = true;
    Tracker tracker(fake, settings);
    ASSERT_FALSE(tracker.start());
    fake.position = {120.0, 0.0};
    RotatorWorker worker(tracker);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(worker.finish(real_time(fake), stop, interrupted_after(300ms)));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 300ms + 1s) << "stop " << stop;
    EXPECT_GE(took, 300ms) << "stop " << stop;
    EXPECT_EQ(fake.stops, 1) << "stop " << stop;
    EXPECT_FALSE(fake.is_open);
    ASSERT_GE(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[fake.calls.size() - 2], "stop");
    EXPECT_DOUBLE_EQ(fake.commands.back().az_deg, 240.0);  // it was parking
    EXPECT_LT(fake.position.az_deg, 125.0);                // and is nowhere near
    const auto events = worker.take_events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const auto& e) { return e.text == "rotator not parked: interrupted"; }));
  }
}

// Without an interruption the parking goes on to the end, as before.
TEST(RotatorWorker, a_parking_not_interrupted_reaches_the_park_position) {
  FakeRotator fake;
  fake.rate_deg_per_s = 20.0;
  PointingSettings settings;
  settings.park = AzEl{150.0, 0.0};
  settings.park_on_exit = true;
  Tracker tracker(fake, settings);
  ASSERT_FALSE(tracker.start());
  fake.position = {120.0, 0.0};
  RotatorWorker worker(tracker);
  EXPECT_TRUE(worker.finish(real_time(fake), true, [] { return false; }));
  EXPECT_NEAR(fake.position.az_deg, 150.0, 1.0);
  EXPECT_EQ(fake.stops, 1);
  EXPECT_TRUE(worker.take_events().empty());
}

// A rotator whose call hangs through the parking (a serial controller gone
// silent): the caller is back within a second of the interruption, with a
// warning; the thread sends the stop once the call returns.
TEST(RotatorWorker, a_rotator_hung_in_a_call_is_left_within_a_second_of_the_interruption) {
  HangingRotator rotator;
  PointingSettings settings;
  settings.park = AzEl{240.0, 0.0};
  settings.park_on_exit = true;
  Tracker tracker(rotator, settings);
  ASSERT_FALSE(tracker.start());
  {
    RotatorWorker worker(tracker);
    rotator.hang();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.finish(no_wait(), true, interrupted_after(200ms)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms + 1s);
    const auto events = worker.take_events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().text.find("did not answer"), std::string::npos) << events.back().text;
    rotator.release();
  }  // the worker waits here for its thread, which finishes
  EXPECT_EQ(rotator.inner.stops, 1);
  EXPECT_FALSE(rotator.inner.is_open);
  EXPECT_TRUE(called(rotator.inner.calls, "stop"));
}

}  // namespace
}  // namespace moontrack::rotator
