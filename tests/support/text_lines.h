// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a program's output into lines and a line into fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace moontrack::harness {

// Given: `text`, and `end`, the bytes that end a line (CR LF for the table
//   program's console and printer, LF for the live program's lines).
// Returns: the lines without their ends. A last piece without an end is a
//   line too; nothing after the last end is no line, so "a\r\n" is one line
//   and "a\r\n\r\n" two.
std::vector<std::string> split_lines(std::string_view text, std::string_view end = "\r\n");

// Given: `line` of comma-separated values.
// Returns: its fields, empty ones included ("a,,b" is three).
std::vector<std::string> split_fields(std::string_view line);

}  // namespace moontrack::harness
