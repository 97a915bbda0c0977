// SPDX-License-Identifier: GPL-3.0-or-later
// The printer stream: a TextStream whose sink is the printer, opened by the
// first character it is given and written one byte at a time. The printer is
// a character device, or a print spooler destination that receives one job
// for the run.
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
};

// Sets up a closed printer stream at column 1, width 80, for `setting`:
// "cups" (the spooler's default destination), "cups:NAME" (the destination
// NAME) or the path of a character device. Nothing is opened until the
// first character. `setting` must outlive the stream.
void init_printer(PrinterStream& printer, const char* setting);

// The run's printer stream, on printer_setting; set up on the first call.
PrinterStream& printer_stream();

// Releases the device if it is open, or ends the spooler job's document so
// that the job prints. Sends nothing of its own.
void close_printer(PrinterStream& printer);

// Copies one console character to the printer (a console line end arrives as
// 13 and leaves as 13 10).
void echo_char(PrinterStream& printer, unsigned char code);

// echo_char for a sink that holds its target as void* (the console's echo).
void echo_char_to(void* printer, unsigned char code);

}  // namespace moontrack
