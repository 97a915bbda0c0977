// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/fault.h"

namespace moontrack {

std::string shown(std::string_view text) {
  constexpr std::size_t longest = 60;
  std::string out;
  for (const char ch : text.substr(0, longest)) out.push_back(ch >= ' ' && ch <= '~' ? ch : '?');
  if (text.size() > longest) out += "...";
  return out;
}

}  // namespace moontrack
