// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/doppler_plan.h"

#include "ephemeris/earth_orientation.h"
#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_topocentric.h"

namespace moontrack {

RadioFrequencies frequencies_at(const LivePlan& plan, double rx_at_s, double /*tx_at_s*/) {
  const double f_hz = plan.config.freq_mhz * 1e6;
  const EarthOrientation earth(rx_at_s, plan.config.dut1_s);
  const TopocentricMoon moon = moon_at_station(rx_at_s, earth, plan.here, plan.refraction);
  const double rx_hz = f_hz * (1.0 - 2.0 * moon.range_rate_m_s / light_speed_m_s);
  return {rx_hz, f_hz, rx_hz, f_hz};
}

}  // namespace moontrack
