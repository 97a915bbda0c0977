// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the independent reference values (PyEphem, through
// tools/live_reference.py) for the accuracy tests.
#pragma once

#include <string>
#include <vector>

namespace moontrack::test {

// Runs the reference tool with `arguments`; returns its output lines.
// `missing` is set when python3-ephem (or the interpreter) is not there.
std::vector<std::vector<double>> reference_rows(const std::string& arguments, bool& missing);

// Accumulates differences for an RMS and a maximum.
struct ErrorStats {
  double sum_squares = 0.0;
  double max_abs = 0.0;
  int count = 0;
  void add(double d);
  double rms() const;
};

}  // namespace moontrack::test
