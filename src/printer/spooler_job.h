// SPDX-License-Identifier: GPL-3.0-or-later
// The print spooler standing for the printer port: one job for each request,
// its document streamed to the scheduler byte by byte as the copy is
// produced and ended when the request's tables end.
//
// Every call that fails says why in `why`, one line for the operator (no
// line end), before it raises its failure. While a call waits on the
// scheduler the operator keys are acted on: a break (RunBreak) ends the
// wait within a fraction of a second whatever the scheduler does, the job
// being let go (open_spooler_job, finish_spooler_job: cancelled) or left
// to be cancelled (write_spooler_byte). A scheduler that sends nothing for
// 30 s fails the call.
#pragma once

#include <string>
#include <string_view>

namespace moontrack {

// The scheduler connection, destination and job of a request; opaque here.
struct SpoolerJob;

// Finds the destination (`destination` empty: the user's default, as
// LPDEST, PRINTER and lpoptions -d choose it) and creates one job titled
// `title`, with a single document that is streamed. The user's own options
// for the destination (lpoptions) go with the job, and its paper decides the
// text layout. Raises "Device unavailable" when there is no scheduler to
// reach, no such destination (or no default), the destination does not
// accept jobs or the job cannot be created; a scheduler that does not
// answer, answers garbage or fails with an HTTP status is named as such.
SpoolerJob* open_spooler_job(std::string_view destination, const std::string& title,
                             std::string& why);

// Hands one byte to the scheduler; a line feed also sends the line on, so a
// scheduler that has gone is noticed on the line that is being written.
// Raises "Device I/O error" when the connection has failed.
void write_spooler_byte(SpoolerJob& job, unsigned char code, std::string& why);

// True once a write has failed: the job can only be cancelled.
bool spooler_job_broken(const SpoolerJob& job);

// Ends the document, so that the job prints, and lets the job go. False when
// the scheduler did not take the job whole. Accepts nullptr (true).
bool finish_spooler_job(SpoolerJob* job, std::string& why);

// Cancels the job, over a new connection, when the scheduler can still be
// reached, and lets the job go. Accepts nullptr.
void cancel_spooler_job(SpoolerJob* job);

// Cancels the open job, if there is one, from a signal handler: only
// async-signal-safe calls, with a request prepared when the job was created.
void cancel_spooler_job_at_signal();

// The job options for a text job on paper `length_mm` long and `width_mm`
// wide (hundredths of a millimetre, 0 when not known: Letter is assumed), as
// name=value pairs: 80 columns across and 66 lines down a sheet, between
// quarter-inch margins. A queue without a driver ignores them.
std::string text_job_options(int width_hmm, int length_hmm);

// The job title: the program's name, and the station name with every byte
// outside printable ASCII shown as '?'.
std::string spooler_job_title(std::string_view station_name);

// `text` with every byte outside printable ASCII shown as '?', for a name
// from the environment or the scheduler quoted in a message.
std::string printable(std::string_view text);

}  // namespace moontrack
