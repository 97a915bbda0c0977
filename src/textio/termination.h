// The three ends of a run: the normal end, a failure report and the break.
#pragma once

#include <string>

#include "textio/console.h"
#include "textio/run_failure.h"

namespace moontrack {

struct PrinterStream;

enum class RunEnd : unsigned char { normal, failure, broken };

// Eight characters naming the program in failure reports.
inline constexpr std::string_view module_label = "MOONTRAK";

// The report line of a failure, with its leading and closing line ends:
// "\r\n<message> in line <N> of module MOONTRAK at address SSSS:OOOO\r\n".
// The address is stable: the segment names the failure, the offset is the
// program line, both in upper-case hexadecimal.
std::string failure_report_text(const RunFailure& failure);

// Writes the report outside the console's column keeping.
void report_failure(Console& console, const RunFailure& failure);

// Writes "*Break*" at the cursor, with no line end before it.
void report_break(Console& console);

// Closes the printer; after a failure or a break on a terminal, asks for a
// key; restores the terminal. Returns the exit status, always 0.
int terminate_run(Console& console, PrinterStream& printer, RunEnd how);

}  // namespace moontrack
