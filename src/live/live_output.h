// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's standard output, written so that it never holds up a
// stop: a reader that takes nothing (a pipe nobody reads, a pager left
// open) keeps the program waiting for room, but in a wait that lets the stop
// signals through; once a stop has come, output that the reader has taken
// nothing of for a second is given up, and so is any after it, so that the
// program ends by the signal soon after. A reader that is only slow loses
// nothing, and a non-blocking output that is full (EAGAIN) is waited on too.
#pragma once

#include <string_view>

#include "sys/signals.h"

namespace moontrack {

class LiveOutput {
 public:
  // Given: the mask to wait with, which lets the stop signals through.
  explicit LiveOutput(const sys::SignalSet& during_wait) : during_wait_(during_wait) {}

  // Given: bytes for standard output.
  // Returns: true when they were written, or given up after a stop as
  //          above; false when standard output failed, errno then naming
  //          the reason.
  // Notes: 1. A pipe without a reader ends the process by SIGPIPE, as for
  //           any write.
  bool write(std::string_view bytes);

 private:
  sys::SignalSet during_wait_;
  bool given_up_ = false;
};

}  // namespace moontrack
