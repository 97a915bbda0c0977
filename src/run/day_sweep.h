// SPDX-License-Identifier: GPL-3.0-or-later
// The day sweep: the tables of one request.
#pragma once

#include "run/run_context.h"

namespace moontrack {

// Tabulates the request's days, one after the other, until `days_left`
// counts down to zero exactly.
void run_request(RunContext& run, RequestRange& range);

}  // namespace moontrack
