// SPDX-License-Identifier: GPL-3.0-or-later
// Golden-section search for the turning point of a function of time: the
// highest elevation of a window, the Sun's closest approach in a day, a
// pass that grazes a limit between two samples.
#pragma once

#include <cmath>

namespace moontrack::plan {

// Given: a function of time on [a, b] with a single turning point (or
// none) there, whether its maximum (true) or minimum is wanted, and the
// bracket's width to stop at (s).
// Returns: the instant of that extremum, within tolerance_s; near an end
// where the function is monotonic.
template <typename F>
double golden_extremum(const F& f, double a, double b, bool maximum, double tolerance_s) {
  const double sign = maximum ? 1.0 : -1.0;
  const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - ratio * (b - a);
  double d = a + ratio * (b - a);
  double fc = sign * f(c);
  double fd = sign * f(d);
  while (b - a > tolerance_s) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - ratio * (b - a);
      fc = sign * f(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + ratio * (b - a);
      fd = sign * f(d);
    }
  }
  return 0.5 * (a + b);
}

}  // namespace moontrack::plan
