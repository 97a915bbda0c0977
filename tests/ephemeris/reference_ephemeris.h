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

// The text of a skip when the reference is missing.
inline constexpr const char* missing_reference =
    "python3-ephem is not installed (Debian package python3-ephem): no reference ephemeris";

// UTC and UT1-UTC that put ERFA on the reference's time scales: UT1 equal
// to the reference's date `ut` (Unix seconds), TT equal to that date plus
// its TT-UT `delta_t` (s).
struct SameScales {
  double utc;
  double dut1;
};
SameScales same_scales(double ut, double delta_t);

// Accumulates differences for an RMS and a maximum.
struct ErrorStats {
  double sum_squares = 0.0;
  double max_abs = 0.0;
  int count = 0;
  void add(double d);
  double rms() const;
};

}  // namespace moontrack::test
