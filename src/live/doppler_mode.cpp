// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/doppler_mode.h"

namespace moontrack {
namespace {

// Converts Doppler modes to and from their option names by scanning one table both ways, so a new
// row serves reading and printing alike.
struct Named {
  const char* name;
  DopplerMode mode;
};

constexpr Named names[] = {{"none", DopplerMode::none},
                           {"own-echo", DopplerMode::own_echo},
                           {"cfom", DopplerMode::cfom},
                           {"full", DopplerMode::full}};

}  // namespace

std::optional<DopplerMode> doppler_mode_named(std::string_view name) {
  for (const Named& n : names) {
    if (name == n.name) return n.mode;
  }
  return std::nullopt;
}

const char* doppler_mode_name(DopplerMode mode) {
  for (const Named& n : names) {
    if (n.mode == mode) return n.name;
  }
  // Reached for a value that has no row in names.
  return "none";
}

}  // namespace moontrack
