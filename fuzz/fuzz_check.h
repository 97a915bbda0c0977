// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a property check that stops the run with a
// readable message, so libFuzzer keeps the input that broke it.
#pragma once

#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace moontrack::fuzz {

// Printable form of bytes for a failure message: control and high bytes as
// \xNN.
inline std::string shown(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 32 && b < 127 && b != '\\') {
      out.push_back(ch);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] inline void property_failed(const char* what, std::string_view detail) {
  std::fprintf(stderr, "\nproperty violated: %s\n%s\n", what, std::string(detail).c_str());
  std::abort();
}

// Stops the run when `holds` is false.
inline void require(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) property_failed(what, detail);
}

// The same with the detail made only when needed, for checks in hot loops.
template <std::invocable Detail>
void require(bool holds, const char* what, Detail&& detail) {
  if (!holds) property_failed(what, std::forward<Detail>(detail)());
}

}  // namespace moontrack::fuzz
