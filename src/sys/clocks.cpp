// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/clocks.h"

#include <cerrno>
#include <ctime>

namespace moontrack::sys {

// Converts between whole milliseconds and the seconds and nanoseconds of system calls: 2 s and
// 345678901 ns give 2345.
long long coarse_now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pause_for_ms(long ms) {
  struct timespec left {ms / 1000, (ms % 1000) * 1000000L};
  // nanosleep writes the unslept time back into `left`, so a retry sleeps only the remainder.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace moontrack::sys
