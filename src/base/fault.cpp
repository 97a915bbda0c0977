// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/fault.h"

namespace moontrack {

// Both functions rebuild the text byte by byte, letting only printable ASCII through as it came.
std::string shown(std::string_view text) {
  constexpr std::size_t longest = 60;
  std::string out;
  for (const char ch : text.substr(0, longest)) out.push_back(ch >= ' ' && ch <= '~' ? ch : '?');
  if (text.size() > longest) out += "...";
  return out;
}

std::string escaped(std::string_view text) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // As unsigned, byte 0xE9 is 233 rather than a negative number, so both hex indexes stay within
    // 0 to 15.
    const auto code = static_cast<unsigned char>(ch);
    if (code >= ' ' && code <= '~' && ch != '\\') {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(hex[code >> 4]);
      out.push_back(hex[code & 0xF]);
    }
  }
  return out;
}

}  // namespace moontrack
