// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_radio.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "live/doppler_plan.h"
#include "live/iso_time.h"
#include "live/rotator_text.h"

namespace moontrack {

namespace {

// How long the end waits for the rig's thread to close it.
constexpr double finish_limit_s = 1.0;

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string state_word(const radio::RigStatus& s) {
  switch (s.state) {
    case radio::RigState::tracking: return "tracking";
    case radio::RigState::transmitting: return "transmitting";
    case radio::RigState::lost: break;
  }
  return "lost";
}

std::string mhz(double hz) { return fixed(hz / 1e6, 6); }

}  // namespace

Result<std::unique_ptr<LiveRadio>> LiveRadio::open(const LiveSettings& config) {
  std::unique_ptr<LiveRadio> r(new LiveRadio);
  r->device_ = radio::make_hamlib_rig(config.radio.spec);
  r->period_ = config.period;
  // Updates further apart than a second widen the window before a transmit
  // period, so that one always falls in it.
  const radio::RigTrackerSettings settings{config.period, config.radio.step_hz, std::max(1.0, config.every_s)};
  r->tracker_ = std::make_unique<radio::RigTracker>(*r->device_, settings);
  if (auto fault = r->tracker_->start()) {
    fault->text = r->device_->name() + ": " + fault->text;
    return *fault;
  }
  r->name_ = r->device_->name();
  r->worker_ = std::make_unique<radio::RigWorker>(*r->tracker_);
  return r;
}

LiveRadio::~LiveRadio() {
  finish();
  if (abandoned_) {
    // The rig's thread is still in a call that uses these: they are kept,
    // reachable, for as long as the process lives.
    struct Kept {
      std::unique_ptr<radio::RigDevice> device;
      std::unique_ptr<radio::RigTracker> tracker;
      std::unique_ptr<radio::RigWorker> worker;
    };
    static auto* const kept = new std::vector<Kept>;
    kept->push_back({std::move(device_), std::move(tracker_), std::move(worker_)});
  }
}

void LiveRadio::update(const LiveState& state, const LivePlan& plan, double real_s) {
  // The transmit frequency is for the middle of the period it is sent in.
  const double tx_start = radio::transmit_period_start(state.at, period_);
  const double tx_end = radio::period_at(tx_start, period_).next_switch_s;
  const RadioFrequencies f = frequencies_at(plan, state.at, 0.5 * (tx_start + tx_end));
  worker_->post(state.at, real_s, {f.radio_rx_hz, f.radio_tx_hz});
}

void LiveRadio::settle(double instant, double limit_s) const {
  const double until = steady_seconds() + limit_s;
  while (steady_seconds() < until) {
    const auto done = worker_->status_time();
    if (done && *done >= instant) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::string> LiveRadio::take_warnings() {
  std::vector<std::string> lines;
  for (const auto& event : worker_->take_events()) lines.push_back(format_clock(event.time_s) + " " + event.text);
  return lines;
}

void LiveRadio::finish() {
  if (finished_ || !worker_) return;
  finished_ = true;
  abandoned_ = !worker_->finish(finish_limit_s);
}

std::vector<std::string> radio_rows(const std::string& name, const radio::RigStatus& s,
                                    const std::string& last_warning, std::size_t width) {
  std::vector<std::string> rows(2);
  std::string what = state_word(s);
  for (char& c : what) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.state == radio::RigState::lost) {
    what += " (" + (s.fault ? s.fault->text : std::string()) + "), reopening every " + fixed(s.retry_pause_s, 0) +
            " s";
  } else {
    what += s.split ? ", split" : ", no split";
    if (s.held) what += ", held";
    what += "  reads " + (s.read_hz ? mhz(*s.read_hz) : std::string("-"));
    if (s.split) what += "/" + (s.read_tx_hz ? mhz(*s.read_tx_hz) : std::string("-"));
  }
  // The state and what the rig reads whole: the name takes what is left,
  // and on a narrow row gives way altogether, then the label's blanks.
  constexpr std::size_t least_name = 12;
  const std::string label = "Rig        ";
  std::string row;
  if (width >= label.size() + least_name + 2 + what.size()) {
    row = label + shorten_middle(name, width - label.size() - 2 - what.size()) + "  " + what;
  } else if (width >= label.size() + what.size()) {
    row = label + what;
  } else {
    row = "Rig  " + what;
  }
  rows[0] = shorten_end(row, width);
  std::string r = "Rig sent   RX ";
  r += s.rx_set_hz ? mhz(*s.rx_set_hz) + " " + format_clock(std::floor(s.rx_set_time_s)) : std::string("-");
  r += "  TX ";
  r += s.tx_set_hz ? mhz(*s.tx_set_hz) + " " + format_clock(std::floor(s.tx_set_time_s)) : std::string("-");
  if (!last_warning.empty() && r.size() + 8 < width) r += "  ! " + last_warning;
  rows[1] = shorten_end(r, width);
  return rows;
}

std::string radio_header() {
  return ",rig_state,rig_split,rig_rx_set_hz,rig_rx_set_utc,rig_tx_set_hz,rig_tx_set_utc,"
         "rig_read_hz,rig_read_tx_hz,rig_ptt,rig_sets,rig_status_age_s";
}

std::string radio_fields(const radio::RigStatus& s, std::optional<double> age_s) {
  std::string l;
  const auto add = [&l](const std::string& field) {
    l += ',';
    l += field;
  };
  add(state_word(s));
  add(s.split ? "1" : "0");
  add(s.rx_set_hz ? fixed(*s.rx_set_hz, 0) : "");
  add(s.rx_set_hz ? format_iso_time(std::floor(s.rx_set_time_s)) : "");
  add(s.tx_set_hz ? fixed(*s.tx_set_hz, 0) : "");
  // The second it went out in, as the rotator's command time.
  add(s.tx_set_hz ? format_iso_time(std::floor(s.tx_set_time_s)) : "");
  add(s.read_hz ? fixed(*s.read_hz, 0) : "");
  add(s.read_tx_hz ? fixed(*s.read_tx_hz, 0) : "");
  add(s.ptt ? (*s.ptt ? "1" : "0") : "");
  add(std::to_string(s.sets));
  add(age_s ? fixed(*age_s, 1) : "");
  return l;
}

}  // namespace moontrack
