// SPDX-License-Identifier: GPL-3.0-or-later
// A build without the spooler library: no spooler can be reached.
#include "numeric/run_failure.h"
#include "printer/spooler_job.h"

namespace moontrack {

struct SpoolerJob {};

SpoolerJob* open_spooler_job(std::string_view, const std::string&) {
  raise_failure(FailureMessage::device_unavailable);
}

void write_spooler_byte(SpoolerJob&, unsigned char) {
  raise_failure(FailureMessage::device_io_error);
}

void close_spooler_job(SpoolerJob*) {}

}  // namespace moontrack
