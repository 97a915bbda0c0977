// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the radio's frequencies: the sked, the Doppler mode, the
// transmit and receive periods, the transverter and the radio's known
// error. They stand apart from the radio itself (--rig), because without a
// radio the screen still shows the frequencies to dial.
#include "live/radio_frequency_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/number_text.h"

namespace moontrack {
namespace {

// The highest sked or oscillator frequency (MHz): above the amateur bands.
constexpr double highest_mhz = 1.0e6;
// The largest known error of a radio (Hz).
constexpr double largest_offset_hz = 1.0e5;
// The shortest and longest period (s); a period divides half an hour, so
// that every hour holds whole pairs and starts with the first of a pair.
constexpr int shortest_period_s = 5;
constexpr int longest_period_s = 1800;
// The seconds at the end of each receive period in which the rotator
// moves, where --move-seconds does not say; a third of a short period.
constexpr int receive_move_seconds = 5;

bool set_sked(LiveSettings& s, std::string_view v, Origin) {
  const auto mhz = number_of_text(v);
  if (!mhz || !(*mhz > 0.0) || *mhz > highest_mhz) return false;
  s.sked_mhz = *mhz;
  return true;
}

bool set_doppler(LiveSettings& s, std::string_view v, Origin origin) {
  const auto mode = doppler_mode_named(v);
  if (!mode) return false;
  s.doppler = *mode;
  s.doppler_from = origin;
  return true;
}

bool set_period(LiveSettings& s, std::string_view v, Origin) {
  const auto seconds = number_of_text(v);
  if (!seconds || *seconds != std::floor(*seconds) || *seconds < shortest_period_s ||
      *seconds > longest_period_s) {
    return false;
  }
  if (longest_period_s % static_cast<int>(*seconds) != 0) return false;
  s.period.period_s = *seconds;
  s.period_given = true;
  return true;
}

bool set_tx(LiveSettings& s, std::string_view v, Origin) {
  if (v == "even") {
    s.period.tx = radio::TxChoice::even;
  } else if (v == "odd") {
    s.period.tx = radio::TxChoice::odd;
  } else if (v == "ptt") {
    s.period.tx = radio::TxChoice::ptt;
  } else {
    return false;
  }
  s.period_given = true;
  return true;
}

// MHZ, MHZ,low or MHZ,high.
bool set_lo(LiveSettings& s, std::string_view v, Origin origin) {
  bool high = false;
  std::string_view number = v;
  if (const std::size_t comma = v.find(','); comma != std::string_view::npos) {
    const std::string_view side = v.substr(comma + 1);
    if (side == "high") {
      high = true;
    } else if (side != "low") {
      return false;
    }
    number = v.substr(0, comma);
  }
  const auto mhz = number_of_text(number);
  if (!mhz || !(*mhz > 0.0) || *mhz > highest_mhz) return false;
  s.lo.mhz = *mhz;
  s.lo.high = high;
  s.lo_from = origin;
  return true;
}

bool set_rig_offset(LiveSettings& s, std::string_view v, Origin) {
  const auto hz = number_of_text(v);
  if (!hz || std::abs(*hz) > largest_offset_hz) return false;
  s.rig_offset_hz = *hz;
  return true;
}

}  // namespace

std::vector<rotator::MoveWindow> receive_move_windows(const radio::PeriodSettings& p) {
  if (p.tx == radio::TxChoice::ptt) return {};
  const int period = static_cast<int>(p.period_s);
  const int moving = std::max(1, std::min(receive_move_seconds, period / 3));
  // Receive periods are the odd ones with even transmitting, the even ones
  // with odd: the end of the pair's second period, or of its first.
  const int end = p.tx == radio::TxChoice::even ? 2 * period : period;
  // The pair is the cycle: it divides the hour, as the period divides half
  // an hour.
  return {{end - moving, end - 1, 2 * period}};
}

OptionTable<LiveSettings> radio_frequency_options() {
  return {
      {"sked", "MHZ", "the agreed frequency at RF, MHz (sets --freq)",
       "a positive frequency in MHz, e.g. 10368.1", true, set_sked},
      {"doppler", "MODE", "who corrects the Doppler: none (default), own-echo,\ncfom or full",
       "none, own-echo, cfom or full", true, set_doppler},
      {"period", "SECONDS", "transmit and receive periods (default 60)",
       "a whole number of seconds from 5 to 1800 that divides 30 minutes, e.g. 60, 30, 15 or 120",
       true, set_period},
      {"tx", "even|odd|ptt", "transmit in the first (even) or second (odd) period\nof each pair from the UTC hour, or as the PTT says",
       "even, odd or ptt", true, set_tx},
      {"lo", "MHZ[,high]", "transverter oscillator: radio = RF - LO, or LO - RF",
       "MHZ or MHZ,high: the transverter's local oscillator in MHz, above 0, low-side (radio = RF - LO) "
       "unless ',high' (radio = LO - RF)",
       true, set_lo},
      {"rig-offset", "HZ", "added to every frequency set on the radio",
       "a frequency in Hz from -100000 to 100000", true, set_rig_offset},
  };
}

std::optional<Fault> check_radio_frequencies(LiveSettings& s) {
  if (s.period_given && s.rotator.pointing.move_windows.empty()) {
    s.rotator.pointing.move_windows = receive_move_windows(s.period);
  }
  // A station's mode and transverter stand well in the file, and do not
  // stop a run without a sked; on the command line they ask for one.
  if (!s.sked_mhz) {
    // A rig is tuned to the sked's frequencies: without one it has none.
    if (s.radio.given) return Fault::usage("--rig needs --sked, the frequency to tune the rig to");
    if (s.doppler_from == Origin::command_line) return Fault::usage("--doppler needs --sked, the agreed frequency");
    if (s.lo_from == Origin::command_line) return Fault::usage("--lo needs --sked, the agreed frequency");
    return std::nullopt;
  }
  if (s.doppler == DopplerMode::full && !s.dx) {
    return Fault::usage("--doppler full needs --dx: it corrects the DX's paths too");
  }
  if (s.lo.mhz > 0.0) {
    const double radio_mhz = s.lo.high ? s.lo.mhz - *s.sked_mhz : *s.sked_mhz - s.lo.mhz;
    if (!(radio_mhz > 0.0)) {
      char text[160];
      std::snprintf(text, sizeof text, "--lo: %.6g MHz %s-side puts %.6g MHz at %.6g MHz at the radio",
                    s.lo.mhz, s.lo.high ? "high" : "low", *s.sked_mhz, radio_mhz);
      return Fault::usage(text);
    }
  }
  if (!s.freq_given) s.freq_mhz = *s.sked_mhz;
  return std::nullopt;
}

}  // namespace moontrack
