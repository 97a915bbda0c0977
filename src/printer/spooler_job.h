// SPDX-License-Identifier: GPL-3.0-or-later
// The print spooler standing for the printer port: one job for the run, its
// document streamed to the scheduler byte by byte as the copy is produced.
#pragma once

#include <string>
#include <string_view>

namespace moontrack {

// The scheduler connection, destination and job of a run; opaque here.
struct SpoolerJob;

// Finds the destination (`destination` empty: the user's default) and
// creates one job titled `title`, with a single document that is streamed.
// Raises "Device unavailable" when there is no scheduler to reach, no such
// destination (or no default), the destination does not accept jobs or the
// job cannot be created.
SpoolerJob* open_spooler_job(std::string_view destination, const std::string& title);

// Hands one byte to the scheduler; a line feed also sends the line on, so a
// scheduler that has gone is noticed on the line that is being written.
// Raises "Device I/O error" when the connection has failed.
void write_spooler_byte(SpoolerJob& job, unsigned char code);

// Ends the document, so that the job prints, and lets the scheduler go. After
// a failed write the job is only let go. Accepts nullptr.
void close_spooler_job(SpoolerJob* job);

// The job options for a text job on paper `length_mm` long and `width_mm`
// wide (hundredths of a millimetre, 0 when not known: Letter is assumed), as
// name=value pairs: 80 columns across and 66 lines down a sheet, between
// quarter-inch margins. A queue without a driver ignores them.
std::string text_job_options(int width_hmm, int length_hmm);

// The job title: the program's name, and the station name with every byte
// outside printable ASCII shown as '?'.
std::string spooler_job_title(std::string_view station_name);

}  // namespace moontrack
