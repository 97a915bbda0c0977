// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a call on a thread of its own and says whether it returned within a
// time, so that a test of work that must be bounded fails instead of hanging
// the suite. A call that never returns is left running on its detached
// thread; the test binary ends it when it exits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace moontrack::rotator::test {

inline bool returns_within(std::chrono::milliseconds limit, std::function<void()> call) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, call = std::move(call)] {
    call();
    std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->done_changed.notify_all();
  }).detach();
  std::unique_lock lock(shared->mutex);
  return shared->done_changed.wait_for(lock, limit, [&] { return shared->done; });
}

}  // namespace moontrack::rotator::test
