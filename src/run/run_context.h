// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a run owns: its two streams, its settings and the printer's page
// counters.
#pragma once

#include "report/printer_copy.h"
#include "report/run_settings.h"
#include "console/console.h"
#include "printer/printer_stream.h"

namespace moontrack {

struct RunContext {
  Console& console;
  PrinterStream& printer;
  RunSettings settings;
  PageCounters pages;
};

}  // namespace moontrack
