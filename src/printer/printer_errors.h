// SPDX-License-Identifier: GPL-3.0-or-later
// How a failing printer call becomes the message of a failure report.
#pragma once

#include <cstdint>

#include "numeric/run_failure.h"

namespace moontrack {

// Which part of the printer's life the failing call belongs to.
enum class PrinterStep : std::uint8_t {
  open,   // opening the device, checking it, switching it to raw mode
  write,  // sending a byte
};

// The status byte of the parallel-printer driver is not known: the device is
// not driven by it, or the status could not be read.
inline constexpr int lp_status_unknown = -1;

// The message for a printer failure.
// Given: the step that failed; error_number, the errno of the failing call
// (a write that accepted nothing is passed as ETIMEDOUT); lp_status, the
// parallel driver's status byte read right after the failure, or
// lp_status_unknown.
// Notes:
// 1) Every failure while opening is "Device unavailable": the printer could
//    not be taken into use, whatever the reason.
// 2) An EIO from the parallel driver is told apart by its status lines in the
//    order the driver itself checks them: paper end, then off line (not
//    selected), then the error line. EIO from any other device is a plain
//    "Device I/O error".
FailureMessage printer_failure(PrinterStep step, int error_number, int lp_status);

}  // namespace moontrack
