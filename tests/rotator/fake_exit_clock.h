// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a run against a fake clock: each pause the tracker takes lets
// the fake rotator move by as much, so parking at the end takes the time the
// rotator needs. The time of day the end tells is `utc_at_zero` on from the
// clock's zero (the clock itself unless the test sets it).
#pragma once

#include "rotator/fake_rotator.h"
#include "rotator/tracker.h"

namespace moontrack::rotator::test {

struct FakeExitClock {
  FakeRotator& fake;
  double now_s = 0.0;
  double utc_at_zero = 0.0;
  ExitClock clock() {
    return {[this] { return now_s; },
            [this](double s) {
              now_s += s;
              fake.advance(s);
            },
            {},
            [this] { return utc_at_zero + now_s; }};
  }
};

}  // namespace moontrack::rotator::test
