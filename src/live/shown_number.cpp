// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/shown_number.h"

#include <charconv>

namespace moontrack {

// Writes numbers into local buffers with std::to_chars, which adds no terminating null, so each
// string is cut at the returned end pointer.
std::string fixed_text(double v, int decimals) {
  // The largest double has 309 digits before the point.
  char buf[340];
  // At 17 decimals the longest result is 328 characters with its sign and point, so it fits.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string signed_fixed_text(double v, int decimals) {
  std::string t = fixed_text(v, decimals);
  // A negative value that rounds to zero keeps its minus: -0.04 at one decimal is "-0.0".
  if (t.empty() || t[0] != '-') t.insert(t.begin(), '+');
  return t;
}

std::string general_text(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

void append_zero_padded(std::string& out, long v, int width) {
  char digits[24];
  // Negating as unsigned also holds for the lowest long, whose magnitude no long can represent.
  const unsigned long magnitude = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  const auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
  const int count = static_cast<int>(r.ptr - digits);
  if (v < 0) {
    out.push_back('-');
    --width;
  }
  for (int i = count; i < width; ++i) out.push_back('0');
  out.append(digits, r.ptr);
}

std::string zero_padded(long v, int width) {
  std::string t;
  append_zero_padded(t, v, width);
  return t;
}

}  // namespace moontrack
