// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/text_lines.h"

namespace moontrack::harness {

// Both functions search for the next separator from a moving start and copy out the piece before
// it; an empty remainder is dropped by split_lines() but kept as a field by split_fields().
std::vector<std::string> split_lines(std::string_view text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t at = text.find(end, from);
    if (at == std::string_view::npos) {
      lines.emplace_back(text.substr(from));
      break;
    }
    lines.emplace_back(text.substr(from, at - from));
    // `end` must not be empty, or `from` would never advance.
    from = at + end.size();
  }
  return lines;
}

std::vector<std::string> split_fields(std::string_view line) {
  std::vector<std::string> fields;
  for (std::size_t from = 0;;) {
    const std::size_t comma = line.find(',', from);
    // "a," gives "a" and "", and an empty line one empty field.
    fields.emplace_back(line.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

}  // namespace moontrack::harness
