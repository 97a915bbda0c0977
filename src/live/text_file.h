// SPDX-License-Identifier: GPL-3.0-or-later
// A small text file named by an option, read whole: the plan's station
// files and horizon profile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fault.h"

namespace moontrack {

// Given: a path and the largest size taken (bytes).
// Returns: the file's bytes, or the refusal "PATH: cannot read: why" of a
//   file that is missing, cannot be read, is not a regular file or is
//   larger than `size_limit`. The path is shown escaped (escaped()).
Result<std::string> read_text_file(const std::string& path, std::uintmax_t size_limit);

// The line rules both files share.
// A blank: a space or a tab.
bool is_blank(char c);
// The line without its blanks at either end and its closing carriage return.
std::string_view trim(std::string_view line);
// The line without its comment: '#' at the start, after a blank or after a
// comma, to the end.
std::string_view without_comment(std::string_view line);

}  // namespace moontrack
