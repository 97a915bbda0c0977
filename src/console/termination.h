// SPDX-License-Identifier: GPL-3.0-or-later
// The three ends of a run: the normal end, a failure report and the break.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "numeric/run_failure.h"

namespace moontrack {

struct PrinterStream;

enum class RunEnd : unsigned char {
  normal,         // the answer "N"
  failure,        // a failure report
  broken,         // "*Break*"
  out_of_memory,  // "Out of memory": the run ends at once, without the key prompt
  output_lost,    // standard output cannot be written: the run ends at once
};

// Installs the process's signal handlers for a run (see
// terminal/process_signals.h), raising operator_keys_arrived for the keys and
// the break. SIGTERM and SIGHUP cancel an open spooler job and close the
// printer whose descriptor `printer_fd` points at (-1 while it is closed)
// before the process ends.
void install_run_signals(const int* printer_fd);

// Eight characters naming the program in failure reports.
inline constexpr std::string_view module_label = "MOONTRAK";

// The report line of a failure, with its leading and closing line ends:
// "\r\n<message> in line <N> of module MOONTRAK at address SSSS:OOOO\r\n".
// The address is stable from run to run: the segment names the failure
// (its message's place in the failure table, from 1), the offset is the
// program line, both four upper-case hexadecimal digits.
std::string failure_report_text(const RunFailure& failure);

// Writes the report on standard output, outside the console's column keeping
// and never to the printer. The leading line end is written whatever the
// column, so a report after a complete line follows an empty line.
void report_failure(Console& console, const RunFailure& failure);

// Writes "*Break*" at the cursor, with no line end before it, in the same way.
void report_break(Console& console);

// Writes "Out of memory" between line ends, in the same way, without a location.
void report_out_of_memory(Console& console);

// The common end: closes the printer; after a failure or a break with both
// standard streams on the terminal, asks for a key ("Hit any key to return
// to system", a short pause, typed-ahead keys discarded, one key read and not
// shown); stops watching the operator keys and gives the terminal back as it
// was. The normal end and the end for want of memory write nothing here.
// The output still pending is written; after a break it is given up once
// standard output has taken nothing for a second, and at any end when a
// break signal comes while it waits.
// Returns the exit status: 0, unless standard output could not be written
// (at any point of the run or of these steps). Then there is no key prompt;
// a pipe without a reader ends the process by SIGPIPE, as the pipe would
// have ended it, and any other error writes
// "moontrack: cannot write standard output: <reason>" on standard error and
// gives status 1.
// A break cancels an open spooler job; the printer's notes (why it failed,
// where a copy was kept) go to standard error right after the report.
int terminate_run(Console& console, PrinterStream& printer, RunEnd how);

}  // namespace moontrack
