// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/doppler_plan.h"

#include "ephemeris/ephemeris_constants.h"

namespace moontrack {
namespace {

// The instants of an update lie minutes apart at most: one orientation of
// the Earth serves them all.
struct Sky {
  const LivePlan& plan;
  EarthOrientation earth;

  TopocentricMoon moon_at(double t, const StationSite& site) const {
    return moon_at_station(t, earth, site, plan.refraction);
  }
};

// The instant a signal meets the Moon: `direction` -1 for one heard at t
// (reflected at t - d/c), +1 for one sent at t (reflected at t + d/c), d the
// distance at the reflection. The distance changes by at most 1.3 km over
// the light time, 4 microseconds of flight: one correction is enough.
double reflection_instant(double t, double direction, const Sky& sky) {
  const StationSite& here = sky.plan.here;
  const double first = t + direction * sky.moon_at(t, here).distance_m / light_speed_m_s;
  return t + direction * sky.moon_at(first, here).distance_m / light_speed_m_s;
}

double one_way_doppler_hz(double f_hz, const TopocentricMoon& moon) {
  return -f_hz * moon.range_rate_m_s / light_speed_m_s;
}

}  // namespace

RfFrequencies rf_frequencies(DopplerMode mode, double sked_hz, const PathDopplers& d) {
  switch (mode) {
    case DopplerMode::none:
      return {sked_hz, sked_hz};
    case DopplerMode::own_echo:
      return {sked_hz + d.rx_up_here_hz + d.rx_down_here_hz, sked_hz};
    case DopplerMode::cfom:
      return {sked_hz + d.rx_down_here_hz, sked_hz - d.tx_up_here_hz};
    case DopplerMode::full:
      return {sked_hz + d.rx_up_dx_hz + d.rx_down_here_hz,
              sked_hz - d.tx_up_here_hz - d.tx_down_dx_hz};
  }
  return {sked_hz, sked_hz};
}

double radio_frequency(double rf_hz, const RadioDial& dial) {
  double radio = rf_hz;
  if (dial.lo_hz > 0.0) radio = dial.high_side ? dial.lo_hz - rf_hz : rf_hz - dial.lo_hz;
  return radio + dial.offset_hz;
}

PathDopplers path_dopplers(const LivePlan& plan, double rx_at_s, double tx_at_s,
                           const EarthOrientation* earth) {
  const double f_hz = plan.config.sked_mhz.value_or(plan.config.freq_mhz) * 1e6;
  const Sky sky{plan, earth != nullptr ? *earth : EarthOrientation(rx_at_s, plan.config.dut1_s)};
  PathDopplers d;
  const double rx_moon = reflection_instant(rx_at_s, -1.0, sky);
  const double tx_moon = reflection_instant(tx_at_s, +1.0, sky);
  d.rx_down_here_hz = one_way_doppler_hz(f_hz, sky.moon_at(rx_moon, plan.here));
  d.rx_up_here_hz = d.rx_down_here_hz;
  d.tx_up_here_hz = one_way_doppler_hz(f_hz, sky.moon_at(tx_moon, plan.here));
  if (plan.dx) {
    d.rx_up_dx_hz = one_way_doppler_hz(f_hz, sky.moon_at(rx_moon, *plan.dx));
    d.tx_down_dx_hz = one_way_doppler_hz(f_hz, sky.moon_at(tx_moon, *plan.dx));
  }
  return d;
}

double transmit_instant(double at_s, const radio::PeriodSettings& periods) {
  if (periods.tx == radio::TxChoice::ptt) return at_s;
  const radio::PeriodState now = radio::period_at(at_s, periods);
  if (now.transmitting) return 0.5 * (now.start_s + now.next_switch_s);
  const std::optional<double> next = radio::next_tx_start(at_s, periods);
  if (!next) return at_s;
  return *next + 0.5 * (radio::period_at(*next, periods).next_switch_s - *next);
}

RadioDial radio_dial(const LiveSettings& settings) {
  return RadioDial{settings.lo.mhz * 1e6, settings.lo.high, settings.rig_offset_hz};
}

RadioFrequencies frequencies_at(const LivePlan& plan, double rx_at_s, double tx_at_s,
                                const EarthOrientation* earth) {
  if (!plan.config.sked_mhz) return {0.0, 0.0, 0.0, 0.0};
  const RfFrequencies rf = rf_frequencies(plan.config.doppler, *plan.config.sked_mhz * 1e6,
                                          path_dopplers(plan, rx_at_s, tx_at_s, earth));
  const RadioDial dial = radio_dial(plan.config);
  return {rf.rx_hz, rf.tx_hz, radio_frequency(rf.rx_hz, dial), radio_frequency(rf.tx_hz, dial)};
}

}  // namespace moontrack
