// SPDX-License-Identifier: GPL-3.0-or-later
// A build without the spooler library: no spooler can be reached.
#include "numeric/run_failure.h"
#include "printer/spooler_job.h"

namespace moontrack {

struct SpoolerJob {};

SpoolerJob* open_spooler_job(std::string_view, const std::string&, std::string& why) {
  why = "this build has no print spooler client";
  raise_failure(FailureMessage::device_unavailable);
}

void write_spooler_byte(SpoolerJob&, unsigned char, std::string&) {
  raise_failure(FailureMessage::device_io_error);
}

bool spooler_job_broken(const SpoolerJob&) { return true; }

bool finish_spooler_job(SpoolerJob*, std::string&) { return true; }

void cancel_spooler_job(SpoolerJob*) {}

void cancel_spooler_job_at_signal() {}

}  // namespace moontrack
