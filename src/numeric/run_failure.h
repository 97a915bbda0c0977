// SPDX-License-Identifier: GPL-3.0-or-later
// Failures that end a run, and the break that ends it at the operator's wish.
#pragma once

#include <cstdint>
#include <string_view>

namespace moontrack {

// Every message a failure report can carry.
enum class FailureMessage : std::uint8_t {
  division_by_zero,
  overflow,
  illegal_function_call,
  subscript_out_of_range,
  input_past_end_of_file,
  device_unavailable,
  device_timeout,
  out_of_paper,
  device_fault,
  device_io_error,
};

// The message text exactly as the report writes it ("Division by zero", ...).
std::string_view failure_text(FailureMessage message);

// Raised by a failing operation; carries the program line that was running.
struct RunFailure {
  FailureMessage message;
  std::uint16_t line;
};

// Raised when the operator's break (or Ctrl+C in an answer) is carried out.
struct RunBreak {};

// Throws RunFailure{message, current_line}.
[[noreturn]] void raise_failure(FailureMessage message);

}  // namespace moontrack
