// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/run_failure.h"

#include "numeric/program_line.h"

namespace moontrack {

// Maps each failure kind to its fixed report text, and throws failures stamped with the line
// number that begin_line last stored in current_line.
std::string_view failure_text(FailureMessage message) {
  switch (message) {
    case FailureMessage::division_by_zero: return "Division by zero";
    case FailureMessage::overflow: return "Overflow";
    case FailureMessage::illegal_function_call: return "Illegal function call";
    case FailureMessage::subscript_out_of_range: return "Subscript out of range";
    case FailureMessage::input_past_end_of_file: return "Input past end of file";
    case FailureMessage::device_unavailable: return "Device unavailable";
    case FailureMessage::device_timeout: return "Device timeout";
    case FailureMessage::out_of_paper: return "Out of paper";
    case FailureMessage::device_fault: return "Device fault";
    case FailureMessage::device_io_error: return "Device I/O error";
  }
  // Reached only by a value outside the enumerators, such as a cast 10; without a default case,
  // compilers can warn about an unhandled enumerator.
  return "Device I/O error";
}

// The number is copied at the throw, so a later begin_line cannot alter it: after begin_line(730)
// the failure carries 730, before any begin_line 0.
void raise_failure(FailureMessage message) { throw RunFailure{message, current_line}; }

}  // namespace moontrack
