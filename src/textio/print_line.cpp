// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of items: numbers, texts and column advances on an output stream.

#include <algorithm>
#include <string>

#include "textio/print_line.h"

namespace moontrack {

namespace {

// A stream's width is at least one column, so the column arithmetic below
// never divides by zero.
int line_width(const TextStream& stream) { return std::max(stream.width, 1); }

// An item that does not fit into the rest of the line starts on the next one,
// unless the line is still empty (an item longer than a line is then split
// by the device's own wrap).
void write_fitted(TextStream& stream, std::string_view text) {
  const auto length = static_cast<long long>(text.size());
  const long long left = line_width(stream) - stream.column + 1;
  if (stream.column > 1 && length > left) put_line_end(stream);
  put_text(stream, text);
}

// Column advance: targets beyond the line wrap around, targets below 1 mean
// column 1; an advance backwards starts a new line.
void advance_to(TextStream& stream, int n) {
  const int width = line_width(stream);
  const int target = (std::max(n, 1) - 1) % width + 1;
  if (stream.column > target) put_line_end(stream);
  // Counted once, so a sink that does not move the column cannot stall it.
  for (int spaces = target - stream.column; spaces > 0; --spaces) put_char(stream, ' ');
}

}  // namespace

void put_text(TextStream& stream, std::string_view text) {
  put_chars(stream, text.data(), text.size());
}

void print_items(TextStream& stream, std::initializer_list<PrintItem> items) {
  for (const PrintItem& item : items) {
    switch (item.kind) {
      case PrintItem::Kind::number:
        write_fitted(stream, free_format_text(item.number));
        break;
      case PrintItem::Kind::text:
        write_fitted(stream, item.text);
        break;
      case PrintItem::Kind::advance:
        advance_to(stream, item.column);
        break;
    }
  }
}

void print_line(TextStream& stream, std::initializer_list<PrintItem> items) {
  print_items(stream, items);
  put_line_end(stream);
}

}  // namespace moontrack
