// SPDX-License-Identifier: GPL-3.0-or-later
// The printer stream: a TextStream whose sink is the printer, opened by the
// first character it is given and written one byte at a time. The printer is
// a character device, open from its first character to the end of the run,
// or a print spooler destination that receives one job for each request:
// the first character of a request opens it, the request's end hands it
// over (end_printer_copy).
//
// A write to the device waits at most device_wait_ms for it to take the
// byte, then fails with "Device timeout"; the operator keys are acted on
// while it waits, so a break ends the run.
//
// Column keeping: a code of 32 or more adds 1, 13 sets column 1 and is
// followed by 10, 8 takes 1 off above column 1. The wrap is immediate: right
// after the 80th printable character of a line 13 10 is sent. A line end is
// always 13 10. Nothing is ever sent of the stream's own accord.
//
// Every failure raises a RunFailure with a printer message (printer_errors.h)
// and the line the caller set with begin_line.
#pragma once

#include <string>
#include <string_view>

#include "printer/kept_copy.h"
#include "textio/text_stream.h"

namespace moontrack {

struct SpoolerJob;

struct PrinterStream {
  TextStream stream;                  // column keeping; stream.device is this record
  const char* device_path = nullptr;  // the device opened by the first character;
                                      // nullptr: the spooler
  std::string_view destination;       // spooler destination; empty: the default
  const std::string* station_name = nullptr;  // named in the spooler job's title
  bool printer_open = false;          // the device has been opened, or the job created
  int fd = -1;                        // the open device, while printer_open
  SpoolerJob* job = nullptr;          // the spooler job, while printer_open
  bool parallel_driver = false;       // the device is a parallel port (status readable)
  bool echo_to_printer = false;       // console output is copied here (the echo key)
  bool job_has_echo = false;          // the open spooler job holds echoed console text
  KeptCopy kept;                      // a spare of the open job's document
  std::string notes;                  // lines for standard error: why the printer
                                      // failed, where a copy was kept
};

// How long a write waits for a device that does not take its byte.
inline constexpr int device_wait_ms = 30000;

// How an open spooler job ends with the run.
enum class PrinterEnd : unsigned char {
  finish,  // hand it over, so that what was written prints
  cancel,  // cancel it: the run was broken off
};

// Sets up a closed printer stream at column 1, width 80, for `setting`:
// "cups" (the spooler's default destination), "cups:NAME" (the destination
// NAME) or the path of a character device. Nothing is opened until the
// first character. `setting` must outlive the stream.
void init_printer(PrinterStream& printer, const char* setting);

// The run's printer stream, on printer_setting; set up on the first call.
PrinterStream& printer_stream();

// The end of a request's copy: an open spooler job is handed over and the
// next character opens a new one; a device stays open. Raises "Device I/O
// error" when the scheduler does not take the job; its copy is then kept in
// a file, named in the notes.
void end_printer_copy(PrinterStream& printer);

// At a wait for an answer: a spooler job that holds echoed console text is
// handed over as at a request's end (end_printer_copy, with its failure),
// so that no job stays open while the operator thinks, and the next
// character opens a new one. A job without echoed text and a device stay
// open.
void end_echo_copy(PrinterStream& printer);

// end_echo_copy for a caller that holds the printer as void* (the console).
void end_echo_copy_of(void* printer);

// Releases the device if it is open. An open spooler job is handed over, or
// cancelled when `how` says so or its connection failed; a job that cannot
// be handed over is kept in a file as in end_printer_copy. Sends nothing of
// its own.
void close_printer(PrinterStream& printer, PrinterEnd how = PrinterEnd::finish);

// Writes the notes on standard error, one line each, and clears them.
void write_printer_notes(PrinterStream& printer);

// From the handler of a terminating signal: cancels an open spooler job and
// removes its spare copy. Async-signal-safe.
void cancel_printer_at_signal();

// Copies one console character to the printer (a console line end arrives as
// 13 and leaves as 13 10).
void echo_char(PrinterStream& printer, unsigned char code);

// echo_char for a sink that holds its target as void* (the console's echo).
void echo_char_to(void* printer, unsigned char code);

}  // namespace moontrack
