// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/printer_errors.h"

#include <cerrno>
#include <linux/lp.h>

namespace moontrack {

namespace {

struct ErrorMessage {
  int error_number;
  FailureMessage message;
};

// A write the system refuses outright, or a device that has gone, means the
// printer is not there; a printer that does not take the byte in time is not
// ready; ENOSPC is the parallel driver's word for paper end.
constexpr ErrorMessage write_failures[] = {
    {ENOENT, FailureMessage::device_unavailable},
    {ENXIO, FailureMessage::device_unavailable},
    {ENODEV, FailureMessage::device_unavailable},
    {EACCES, FailureMessage::device_unavailable},
    {EPERM, FailureMessage::device_unavailable},
    {EROFS, FailureMessage::device_unavailable},
    {EBADF, FailureMessage::device_unavailable},
    {EINVAL, FailureMessage::device_unavailable},
    {EAGAIN, FailureMessage::device_timeout},
    {EBUSY, FailureMessage::device_timeout},
    {ETIMEDOUT, FailureMessage::device_timeout},
    {ENOSPC, FailureMessage::out_of_paper},
};

// The parallel driver answers EIO both for a printer off line and for one
// signalling an error; its status lines tell which. Paper end is checked
// first because a printer out of paper usually also drops its select line.
FailureMessage parallel_status_failure(int lp_status) {
  if ((lp_status & LP_POUTPA) != 0) return FailureMessage::out_of_paper;
  if ((lp_status & LP_PSELECD) == 0) return FailureMessage::device_timeout;
  if ((lp_status & LP_PERRORP) == 0) return FailureMessage::device_fault;  // active low
  return FailureMessage::device_io_error;
}

}  // namespace

FailureMessage printer_failure(PrinterStep step, int error_number, int lp_status) {
  if (step == PrinterStep::open) return FailureMessage::device_unavailable;
  if (error_number == EIO && lp_status != lp_status_unknown) {
    return parallel_status_failure(lp_status);
  }
  for (const ErrorMessage& entry : write_failures) {
    if (entry.error_number == error_number) return entry.message;
  }
  return FailureMessage::device_io_error;
}

}  // namespace moontrack
