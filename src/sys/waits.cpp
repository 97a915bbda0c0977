// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/waits.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "sys/descriptors.h"

namespace moontrack::sys {

namespace {

int wait_once(int fd, Ready what, const WaitLimit& limit, const SignalSet* during_wait,
              short* revents) {
  struct pollfd p {fd, static_cast<short>(what == Ready::to_read ? POLLIN : POLLOUT), 0};
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(limit.seconds);
  ts.tv_nsec = limit.nanoseconds;
  const int n = ppoll(&p, fd >= 0 ? 1 : 0, limit.forever ? nullptr : &ts,
                      during_wait != nullptr ? &during_wait->set : nullptr);
  *revents = p.revents;
  return n;
}

}  // namespace

WaitLimit limit_ms(long ms) {
  if (ms < 0) return WaitLimit{};
  return WaitLimit{false, ms / 1000, (ms % 1000) * 1000000L};
}

WaitLimit limit_seconds(double seconds) {
  const double s = seconds > 0.0 ? seconds : 0.0;
  return WaitLimit{false, static_cast<long long>(s),
                   static_cast<long>((s - std::floor(s)) * 1e9)};
}

int wait_ready(int fd, Ready what, const WaitLimit& limit, const SignalSet* during_wait) {
  short revents = 0;
  return wait_once(fd, what, limit, during_wait, &revents);
}

bool wait_for_input(int fd, const WaitLimit& limit, const SignalSet& during_wait) {
  short revents = 0;
  const int n = wait_once(fd, Ready::to_read, limit, &during_wait, &revents);
  return n > 0 && (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void let_signals_through(const SignalSet& during_wait) {
  // A ppoll(2) without descriptors and with no time: the kernel puts the
  // mask in place, finds the signal pending and ends the call with EINTR
  // after its handler ran.
  wait_ready(-1, Ready::to_read, limit_ms(0), &during_wait);
}

long write_when_ready(int fd, std::string_view bytes, const WaitLimit& limit,
                      const SignalSet& during_wait) {
  if (bytes.empty()) return 0;
  const int ready = wait_ready(fd, Ready::to_write, limit, &during_wait);
  if (ready <= 0) return ready;
  // Any condition goes on to the write: an error or a hang-up is then
  // reported by the write with its own reason.
  const SignalSet before = block_signals(signal_set({}));
  set_signal_mask(during_wait);
  const ssize_t n = ::write(fd, bytes.data(), std::min(bytes.size(), pipe_atomic_bytes));
  const int error = errno;
  set_signal_mask(before);
  errno = error;
  return static_cast<long>(n);
}

}  // namespace moontrack::sys
