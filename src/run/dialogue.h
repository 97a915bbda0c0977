// SPDX-License-Identifier: GPL-3.0-or-later
// The operator dialogue: the opening, the configuration questions and the
// request loop.
#pragma once

#include "run/run_context.h"

namespace moontrack {

// Runs the dialogue until the operator answers "N" to the additional-dates
// question. Failures and breaks leave it as RunFailure or RunBreak.
void run_dialogue(RunContext& run);

}  // namespace moontrack
