// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's --help: what it does, its options as the option table
// lists them, and examples.
#pragma once

#include <string>

namespace moontrack {

// The --help text (fits 80 columns).
std::string help_text();

}  // namespace moontrack
