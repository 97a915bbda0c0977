// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_output.h"

#include <cerrno>

#include "sys/clocks.h"
#include "sys/descriptors.h"
#include "sys/waits.h"
#include "terminal/screen_signals.h"

namespace moontrack {

namespace {

// After a stop, how long the reader may take nothing before the rest of the
// output is given up.
constexpr long long stop_output_limit_ms = 1000;

}  // namespace

bool LiveOutput::write(std::string_view bytes) {
  // Since when the reader has taken nothing of these bytes: a stop that
  // comes long after the reader stopped gives the output up at once.
  long long stalled_since = sys::coarse_now_ms();
  while (!bytes.empty() && !given_up_) {
    sys::WaitLimit limit;  // until there is room, or a signal
    if (end_signal_arrived() != 0) {
      const long long left = stop_output_limit_ms - (sys::coarse_now_ms() - stalled_since);
      if (left <= 0) {
        given_up_ = true;
        break;
      }
      limit = sys::limit_ms(static_cast<long>(left));
    }
    const long n = sys::write_when_ready(sys::standard_output, bytes, limit, during_wait_);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      stalled_since = sys::coarse_now_ms();
      continue;
    }
    if (n == 0 && limit.forever) {
      errno = EIO;  // a write that took nothing of bytes it had room for
      return false;
    }
    // No room within the limit, a signal, or a full non-blocking pipe that
    // another writer filled first: look again.
    if (n == 0 || errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return false;
  }
  return true;
}

}  // namespace moontrack
