// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for a descriptor to be ready, for a time, or for a signal. The
// wait takes the mask to wait with, so that signals held back while a flag
// is looked at are let through only while it waits: one that comes just
// before the wait is then not missed.
#pragma once

#include <string_view>

#include "sys/signals.h"

namespace moontrack::sys {

// What a wait is for on its descriptor.
enum class Ready : unsigned char {
  to_read,   // input, an end of file or a hang-up is waiting
  to_write,  // there is room for output
};

// How long a wait may last.
struct WaitLimit {
  bool forever = true;  // no limit: wait until the descriptor or a signal
  long long seconds = 0;
  long nanoseconds = 0;  // 0 to 999 999 999
};

// Given: milliseconds; a negative count is no limit. Returns: that limit.
WaitLimit limit_ms(long ms);

// Given: seconds, 0 for a negative count. Returns: that limit, to the
// nanosecond below it.
WaitLimit limit_seconds(double seconds);

// Given: a descriptor (negative: none, the wait is for the time or a
//        signal only), what it is awaited for, the limit, and the mask to
//        wait with (nullptr: the mask as it is).
// Returns: 1 when the descriptor showed any condition (ready, an error, a
//          hang-up, not open), 0 when the time passed, -1 with errno set
//          (EINTR: a signal came).
// Notes: 1. One ppoll(2).
int wait_ready(int fd, Ready what, const WaitLimit& limit, const SignalSet* during_wait);

// Given: as wait_ready, for reading.
// Returns: true when input, an end of file, a hang-up or an error is waiting
//          on `fd`; false when the time passed, a signal came or `fd` < 0.
bool wait_for_input(int fd, const WaitLimit& limit, const SignalSet& during_wait);

// Given: the mask to wait with.
// Lets the signals that `during_wait` does not hold through for an instant:
// one held back meanwhile has its handler run now. For a loop that has no
// time to wait, so that its signals still come through at every turn.
void let_signals_through(const SignalSet& during_wait);

// Given: a descriptor, the bytes to write, the limit of the wait for room and
//        the mask to wait and write with.
// Waits until `fd` can take output, then writes as much of `bytes` as it
// takes (at most pipe_atomic_bytes, which a pipe with room takes whole
// without blocking), with `during_wait` in place during the write too, so
// that a write that blocks all the same (a terminal with less room) is
// interrupted by a signal it lets through.
// Returns: the bytes written (more than 0, unless `bytes` is empty); 0 when
//          the limit passed without room; -1 with errno set: EINTR when a
//          signal came while it waited or wrote, EAGAIN when the file is
//          non-blocking and another writer took the room first, else the
//          write's own error.
long write_when_ready(int fd, std::string_view bytes, const WaitLimit& limit,
                      const SignalSet& during_wait);

}  // namespace moontrack::sys
