// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/run_context.h"
#include "console/termination.h"

namespace moontrack {

// Runs the dialogue and its requests; a failure or a break is reported on the
// console. Returns how the run ended. Touches no terminal or signal state, so
// it also runs over memory streams.
RunEnd run_session(RunContext& run);

// Runs the whole program on the process's standard input and output and
// returns the exit status (always 0).
int run_program();

}  // namespace moontrack
