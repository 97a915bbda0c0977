// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/program_line.h"

namespace moontrack {

std::uint16_t current_line = 0;
volatile std::sig_atomic_t operator_keys_arrived = 0;

}  // namespace moontrack
