// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/sked_text.h"

#include <algorithm>
#include <cstdio>

#include "live/iso_time.h"

namespace moontrack {
namespace {

// Renders the sked part of a LiveState twice over: as extra record columns and as two screen rows.
// Both forms dereference s.sked untested, so the caller must have set it. Frequencies are written
// only when both sked_hz and frequencies are present, while the period is written either way.
std::string hz(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// A frequency in MHz to the hertz, as a dial shows it.
std::string mhz(double v_hz) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6f", v_hz / 1e6);
  return buf;
}

const char* period_word(const SkedState& k) {
  // The PTT case comes first, so the transmitting flag is not consulted there.
  if (k.ptt) return "ptt";
  return k.period.transmitting ? "tx" : "rx";
}

// "RX period 13, TX in 23 s": the period under way and the next switch.
std::string period_text(const SkedState& k, double at) {
  char buf[64];
  const double left = k.period.next_switch_s - at;
  if (k.ptt) {
    std::snprintf(buf, sizeof buf, "Period %ld (PTT), next in %.0f s", k.period.index, left);
  } else {
    std::snprintf(buf, sizeof buf, "%s period %ld, %s in %.0f s", k.period.transmitting ? "TX" : "RX",
                  k.period.index, k.period.transmitting ? "RX" : "TX", left);
  }
  return buf;
}

}  // namespace

std::string sked_header() {
  // The leading comma lets these columns be appended directly to another header line.
  return ",sked_hz,doppler_mode,rf_rx_hz,rf_tx_hz,radio_rx_hz,radio_tx_hz,tx_for_utc,"
         "period_index,period,period_switch_s";
}

std::string sked_fields(const LiveState& s) {
  const SkedState& k = *s.sked;
  std::string l;
  const auto add = [&l](const std::string& field) {
    l += ',';
    l += field;
  };
  if (k.sked_hz && k.frequencies) {
    add(hz(*k.sked_hz));
    add(doppler_mode_name(k.mode));
    add(hz(k.frequencies->rf_rx_hz));
    add(hz(k.frequencies->rf_tx_hz));
    add(hz(k.frequencies->radio_rx_hz));
    add(hz(k.frequencies->radio_tx_hz));
    add(format_iso_time(k.tx_for));
  } else {
    // Seven commas keep period_index in its column when sked_hz to tx_for_utc are empty.
    l += ",,,,,,,";
  }
  add(std::to_string(k.period.index));
  add(period_word(k));
  add(hz(k.period.next_switch_s - s.at));
  return l;
}

std::vector<std::string> sked_rows(const LiveState& s) {
  const SkedState& k = *s.sked;
  // The second row stays empty without frequencies, and the padding below then fills it with 40
  // blanks.
  std::vector<std::string> rows(2);
  if (k.sked_hz && k.frequencies) {
    const RadioFrequencies& f = *k.frequencies;
    rows[0] = "Sked " + mhz(*k.sked_hz) + " MHz " + doppler_mode_name(k.mode) + "  RF RX " +
              mhz(f.rf_rx_hz) + "  TX " + mhz(f.rf_tx_hz);
    rows[1] = "Radio RX " + mhz(f.radio_rx_hz) + "  TX " + mhz(f.radio_tx_hz) + " MHz";
  } else {
    rows[0] = "Sked       none (give --sked)";
  }
  // The period at column 40, or two blanks after a radio on microwaves.
  rows[1].resize(std::max<std::size_t>(40, rows[1].empty() ? 0 : rows[1].size() + 2), ' ');
  // Two frequencies such as 144.100000 make a row of 38 characters, so the period follows after
  // 40; two such as 10368.100000 make 42, and it follows after 44.
  rows[1] += period_text(k, s.at);
  return rows;
}

}  // namespace moontrack
