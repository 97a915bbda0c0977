// Everything a run owns: its two streams, its settings and the printer's page
// counters.
#pragma once

#include "report/printer_copy.h"
#include "run/run_settings.h"
#include "textio/console.h"
#include "textio/printer_stream.h"

namespace moontrack {

struct RunContext {
  Console& console;
  PrinterStream& printer;
  RunSettings settings;
  PageCounters pages;
};

}  // namespace moontrack
