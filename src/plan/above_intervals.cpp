// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/above_intervals.h"

#include <algorithm>

#include "plan/golden_extremum.h"

namespace moontrack::plan {
namespace {

// Regula falsi (Illinois) for the margin between a and b, whose values fa
// and fb lie either side of zero (fa > 0 or fb > 0, not both).
double refine(const StationSky& sky, double a, double fa, double b, double fb) {
  int side = 0;
  while (b - a > root_tolerance_s) {
    double c = (a * fb - b * fa) / (fb - fa);
    if (!(c > a && c < b)) c = 0.5 * (a + b);
    const double fc = sky.margin(c);
    if ((fc > 0.0) == (fa > 0.0)) {
      a = c;
      fa = fc;
      if (side == -1) fb *= 0.5;
      side = -1;
    } else {
      b = c;
      fb = fc;
      if (side == +1) fa *= 0.5;
      side = +1;
    }
  }
  return 0.5 * (a + b);
}

// Whether the margin, sampled at three instants on one side of zero and
// turning at the middle one toward zero, can have reached zero between
// them: the rate bound caps the turn's height over each half.
bool may_touch_zero(double rate, double tp, double fp, double t, double f, double t2, double f2) {
  const bool below = f <= 0.0;
  if ((fp > 0.0) != !below || (f2 > 0.0) != !below) return false;
  if (below) {
    if (!(f > fp && f > f2)) return false;
    return fp + f + rate * (t - tp) > 0.0 || f + f2 + rate * (t2 - t) > 0.0;
  }
  if (!(f < fp && f < f2)) return false;
  return fp + f - rate * (t - tp) <= 0.0 || f + f2 - rate * (t2 - t) <= 0.0;
}

// The turning point's instant is wanted only well enough to tell its side.
constexpr double turn_tolerance_s = 1.0;

}  // namespace

std::vector<FoundInterval> above_intervals(const StationSky& sky, double from_s, double to_s) {
  std::vector<FoundInterval> found;
  double t = from_s;
  double f = sky.margin(t);
  FoundInterval current;
  bool inside = f > 0.0;
  current.from_s = from_s;
  current.open_at_start = inside;
  const auto open = [&](double at) {
    inside = true;
    current = FoundInterval{at, at, false, false};
  };
  const auto close = [&](double at) {
    inside = false;
    current.to_s = at;
    found.push_back(current);
  };

  bool have_previous = false;
  double tp = 0.0, fp = 0.0;
  while (t < to_s) {
    const double step = std::clamp(sky.safe_step(t, f), min_scan_step_s, max_scan_step_s);
    const double t2 = std::min(to_s, t + step);
    const double f2 = sky.margin(t2);
    if ((f > 0.0) != (f2 > 0.0)) {
      const double root = refine(sky, t, f, t2, f2);
      if (f2 > 0.0) {
        open(root);
      } else {
        close(root);
      }
    } else if (have_previous && may_touch_zero(sky.rate_bound(), tp, fp, t, f, t2, f2)) {
      const bool below = f <= 0.0;
      const double te = golden_extremum([&](double x) { return sky.margin(x); }, tp, t2, below,
                                        turn_tolerance_s);
      const double fe = sky.margin(te);
      if ((fe > 0.0) == below) {
        const double first = refine(sky, tp, fp, te, fe);
        const double second = refine(sky, te, fe, t2, f2);
        if (below) {
          open(first);
          close(second);
        } else {
          close(first);
          open(second);
        }
        // The turn is taken; the next triple starts afresh.
        have_previous = false;
        t = t2;
        f = f2;
        continue;
      }
    }
    have_previous = true;
    tp = t;
    fp = f;
    t = t2;
    f = f2;
  }
  if (inside) {
    current.to_s = to_s;
    current.open_at_end = true;
    found.push_back(current);
  }
  return found;
}

std::vector<FoundInterval> intersect_intervals(const std::vector<FoundInterval>& a,
                                               const std::vector<FoundInterval>& b) {
  std::vector<FoundInterval> both;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const double from = std::max(a[i].from_s, b[j].from_s);
    const double to = std::min(a[i].to_s, b[j].to_s);
    if (from < to) {
      both.push_back(FoundInterval{from, to, a[i].open_at_start && b[j].open_at_start,
                                   a[i].open_at_end && b[j].open_at_end});
    }
    if (a[i].to_s < b[j].to_s) {
      ++i;
    } else {
      ++j;
    }
  }
  return both;
}

}  // namespace moontrack::plan
