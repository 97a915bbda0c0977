// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/reference_ephemeris.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ephemeris/erfa_calls.h"

namespace moontrack::test {

// A failed popen returns no rows with `missing` still false, so the callers' row-count assertions
// fail instead of skipping. The shell splits `arguments` at spaces, so "risings -0.5" reaches the
// tool as two arguments.
std::vector<std::vector<double>> reference_rows(const std::string& arguments, bool& missing) {
  missing = false;
  std::vector<std::vector<double>> rows;
  if (access("/usr/bin/python3", X_OK) != 0) {
    missing = true;
    return rows;
  }
  const std::string command = "/usr/bin/python3 " MOONTRACK_SOURCE_DIR
                              "/tools/live_reference.py " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return rows;
  std::string text;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    missing = true;
    return rows;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::size_t from = 0;
    // `<=` keeps an empty last field: "1,,3," gives 1, NaN, 3, NaN. Without a further comma,
    // `from` ends at size + 1 and stops the loop.
    while (from <= line.size()) {
      const std::size_t comma = std::min(line.find(',', from), line.size());
      const std::string field = line.substr(from, comma - from);
      // NaN keeps an absent value apart from a real 0; the rise and set test reads it as no event.
      row.push_back(field.empty() ? std::nan("") : std::strtod(field.c_str(), nullptr));
      from = comma + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

SameScales same_scales(double ut, double delta_t) {
  // TT = UTC + (TAI-UTC) + 32.184 s; two rounds settle a leap second.
  double utc = ut + delta_t - 32.184;
  // The starting value is still TAI. With delta_t 69.184 and TAI-UTC 37, utc comes to ut and dut1
  // to 0.
  for (int i = 0; i < 2; ++i) utc = ut + delta_t - 32.184 - tai_minus_utc(utc);
  return {utc, ut - utc};
}

// A NaN difference would turn the sum, and so the RMS, into NaN but leave max_abs unchanged.
void ErrorStats::add(double d) {
  sum_squares += d * d;
  max_abs = std::max(max_abs, std::abs(d));
  ++count;
}

double ErrorStats::rms() const { return count > 0 ? std::sqrt(sum_squares / count) : 0.0; }

}  // namespace moontrack::test
