// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/moon_events.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"

namespace moontrack {
namespace {

// A bound on how fast a refracted elevation of the Moon can change: the
// Earth's rotation, the Moon's own motion and the parallax, with room for
// the steepening by refraction near the horizon (rad/s).
constexpr double max_elevation_rate = 20.0 * deg_to_rad / 3600.0;
// The shortest and longest steps of the forward scan (s).
constexpr double min_step_s = 120.0;
constexpr double max_step_s = 3.0 * 3600.0;
// A crossing is refined until its bracket is this narrow (s).
constexpr double root_tolerance_s = 0.5;

struct Searcher {
  const EarthOrientation& earth;
  const StationSite& here;
  const StationSite* dx;
  double min_el;
  const Refraction& refraction;

  // The searched functions at `t`: [0] the refracted elevation here, [1]
  // the mutual margin above the minimum elevation.
  std::array<double, 2> values(double t) const {
    const EarthMoon m = moon_in_terrestrial_frame(t, earth);
    const double el = refracted_moon_elevation(m, here, refraction);
    double margin = 0.0;
    if (dx != nullptr) {
      margin = std::min(el, refracted_moon_elevation(m, *dx, refraction)) - min_el;
    }
    return {el, margin};
  }

  // Regula falsi (Illinois) for function `k` between a and b, whose values
  // fa and fb differ in sign.
  double refine(std::size_t k, double a, double fa, double b, double fb) const {
    int side = 0;
    while (b - a > root_tolerance_s) {
      double c = (a * fb - b * fa) / (fb - fa);
      if (!(c > a && c < b)) c = 0.5 * (a + b);
      const double fc = values(c)[k];
      if ((fc < 0.0) == (fa < 0.0)) {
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
};

}  // namespace

MoonEvents find_moon_events(double from, const EarthOrientation& earth, const StationSite& here,
                            const StationSite* dx, double min_el_rad,
                            const Refraction& refraction, double span_s) {
  const Searcher s{earth, here, dx, min_el_rad, refraction};

  const std::size_t count = dx != nullptr ? 2 : 1;
  // Per function: the next upward and downward crossings.
  std::array<std::optional<double>, 2> up{}, down{};
  const auto done = [&] {
    for (std::size_t k = 0; k < count; ++k) {
      if (!up[k] || !down[k]) return false;
    }
    return true;
  };

  const double end = from + span_s;
  double t = from;
  std::array<double, 2> v = s.values(t);
  while (t < end && !done()) {
    double step = max_step_s;
    for (std::size_t k = 0; k < count; ++k) {
      if (!up[k] || !down[k]) step = std::min(step, std::abs(v[k]) / max_elevation_rate);
    }
    const double t2 = std::min(end, t + std::max(step, min_step_s));
    const std::array<double, 2> v2 = s.values(t2);
    for (std::size_t k = 0; k < count; ++k) {
      const bool rising = v[k] < 0.0 && v2[k] >= 0.0;
      const bool falling = v[k] >= 0.0 && v2[k] < 0.0;
      if (rising && !up[k]) up[k] = s.refine(k, t, v[k], t2, v2[k]);
      if (falling && !down[k]) down[k] = s.refine(k, t, v[k], t2, v2[k]);
    }
    t = t2;
    v = v2;
  }
  MoonEvents events;
  events.rise = up[0];
  events.set = down[0];
  if (dx != nullptr) {
    events.window_open = up[1];
    events.window_close = down[1];
  }
  return events;
}

}  // namespace moontrack
