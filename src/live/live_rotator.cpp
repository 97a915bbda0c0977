// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_rotator.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <thread>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_topocentric.h"
#include "live/iso_time.h"
#include "live/rotator_text.h"

namespace moontrack {

namespace {

constexpr double plan_step_s = 60.0;
// A pass without a set in sight is planned this far ahead; without a rise,
// the next look is this far on.
constexpr double longest_pass_s = 12.0 * 3600.0;
constexpr double no_pass_retry_s = 3600.0;

// The degree sign of code page 437.
constexpr char degree = static_cast<char>(0xF8);

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string angle(double deg) { return fixed(deg, 1) + degree; }

std::string state_word(const rotator::TrackerStatus& s) {
  if (!s.connected) return "lost";
  if (s.stalled) return "stalled";
  switch (s.mode) {
    case rotator::PointingMode::tracking: return "tracking";
    case rotator::PointingMode::parking: return "parking";
    case rotator::PointingMode::positioning: return "positioning";
    case rotator::PointingMode::holding: break;
  }
  return "holding";
}

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Result<std::unique_ptr<LiveRotator>> LiveRotator::open(const LiveSettings& config) {
  std::unique_ptr<LiveRotator> r(new LiveRotator);
  r->device_ = rotator::make_hamlib_rotator(config.rotator.spec);
  // The rotator's time on the origin of the updates' real time, so that
  // the tracker knows the moment a command goes out after a slow reading.
  LiveRotator* const self = r.get();
  rotator::TrackerClock clock{[self] { return steady_seconds() - self->real_origin_s_; }, config.speed};
  r->speed_ = config.speed;
  r->tracker_ = std::make_unique<rotator::Tracker>(*r->device_, config.rotator.pointing, std::move(clock));
  if (auto fault = r->tracker_->start()) {
    fault->text = r->device_->name() + ": " + fault->text;
    return *fault;
  }
  r->name_ = r->device_->name();
  r->worker_ = std::make_unique<rotator::RotatorWorker>(*r->tracker_);
  return r;
}

LiveRotator::~LiveRotator() {
  finish();
  if (abandoned_) {
    // The rotator's thread is still in a call that uses these: they are
    // kept, reachable, for as long as the process lives.
    struct Kept {
      std::unique_ptr<rotator::RotatorDevice> device;
      std::unique_ptr<rotator::Tracker> tracker;
      std::unique_ptr<rotator::RotatorWorker> worker;
    };
    static auto* const kept = new std::vector<Kept>;
    kept->push_back({std::move(device_), std::move(tracker_), std::move(worker_)});
  }
}

void LiveRotator::update(const LiveState& state, const LivePlan& plan, double real_s) {
  // Set before the instant is handed over, which the worker takes under
  // its lock: it reads them only after that.
  if (!last_update_) real_origin_s_ = steady_seconds() - real_s;
  last_update_ = {state.at, real_s};
  if (!planned_until_ || state.at >= *planned_until_) {
    double pass_end = 0.0;
    worker_->post_plan(pass_azimuths(state, plan, pass_end));
    planned_until_ = pass_end;
  }
  worker_->post(state.at, real_s, {state.here.az_rad * rad_to_deg, state.here.el_refracted_rad * rad_to_deg});
}

void LiveRotator::settle(double instant, double limit_s) const {
  const double until = steady_seconds() + limit_s;
  while (steady_seconds() < until) {
    const auto done = worker_->status_time();
    if (done && *done >= instant) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::string> LiveRotator::take_warnings() {
  std::vector<std::string> lines;
  for (const auto& event : worker_->take_events()) lines.push_back(format_clock(event.time_s) + " " + event.text);
  return lines;
}

void LiveRotator::finish(bool stop, const std::function<bool()>& interrupted) {
  if (finished_ || !worker_) return;
  finished_ = true;
  // The warnings carry the run's clock, running on from the last update.
  const auto utc = [this] {
    if (!last_update_) {
      return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    return last_update_->first + speed_ * (steady_seconds() - real_origin_s_ - last_update_->second);
  };
  const rotator::ExitClock clock{
      steady_seconds, [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }, {}, utc};
  abandoned_ = !worker_->finish(clock, stop, interrupted);
}

std::vector<rotator::AzimuthSample> pass_azimuths(const LiveState& state, const LivePlan& plan,
                                                  double& pass_end) {
  const bool up = state.here.el_refracted_rad >= 0.0;
  std::optional<double> start;
  if (up) {
    start = state.at;
  } else if (state.events.rise) {
    start = state.events.rise;
  }
  if (!start) {
    pass_end = state.at + no_pass_retry_s;
    return {};
  }
  pass_end = state.events.set && *state.events.set > *start ? *state.events.set : *start + longest_pass_s;
  const double min_el_rad = plan.config.min_el_deg * deg_to_rad;
  // One Earth orientation serves the pass: its precession-nutation changes
  // by well under an arcsecond in a day.
  const EarthOrientation earth(*start, plan.config.dut1_s);
  std::vector<rotator::AzimuthSample> samples;
  for (double t = *start;; t = std::min(t + plan_step_s, pass_end)) {
    const TopocentricMoon moon = moon_at_station(t, earth, plan.here, plan.refraction);
    if (moon.el_refracted_rad >= min_el_rad) {
      const bool mutual =
          plan.dx && moon_at_station(t, earth, *plan.dx, plan.refraction).el_refracted_rad >= min_el_rad;
      samples.push_back({t, moon.az_rad * rad_to_deg, moon.el_refracted_rad * rad_to_deg, mutual});
    }
    if (t >= pass_end) break;
  }
  return samples;
}

namespace {

// The rotator's row 0 is "Rotator    <name>  <what it does>".
constexpr std::size_t name_column = 11;
// The name keeps at least this much of itself; the reason gives way below it.
constexpr std::size_t least_name = 12;

// The device's name in `width` columns: "model 603 (GS-232B) at " kept whole
// when the path still has room, the path shortened in its middle; in less
// room the path alone.
std::string fitted_name(const std::string& name, std::size_t width) {
  if (name.size() <= width) return name;
  const std::size_t at = name.find(" at ");
  if (at != std::string::npos) {
    const std::size_t head = at + 4;
    if (head + least_name <= width) return name.substr(0, head) + shorten_middle(name.substr(head), width - head);
    return shorten_middle(name.substr(head), width);
  }
  return shorten_middle(name, width);
}

// What the rotator does, in capitals, with why: "LOST (Communication timed
// out), reopening every 1 s". Only the reason is shortened, and only so far
// that the whole fits in `width`.
std::string what_it_does(const rotator::TrackerStatus& s, std::size_t width) {
  std::string word = state_word(s);
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string before = word, reason, after;
  if (!s.connected) {
    before += " (";
    reason = s.fault ? s.fault->text : std::string();
    after = "), reopening every " + fixed(s.retry_pause_s, 0) + " s";
  } else {
    if (s.limited) before += " (at its limits)";
    if (s.reading_doubt) {
      before += ", reading ignored (";
      reason = *s.reading_doubt;
      after = ")";
    }
  }
  const std::size_t fixed_part = before.size() + after.size();
  if (fixed_part + reason.size() > width) reason = shorten_end(reason, width > fixed_part ? width - fixed_part : 0);
  return before + reason + after;
}

// An azimuth as the screen shows it, with its compass bearing beside it when
// the figure is not one already ("427.3°=67.3°").
std::string azimuth(double az_deg, bool with_bearing) {
  std::string text = angle(az_deg);
  if (with_bearing && differs_from_bearing(az_deg, 1)) text += "=" + angle(compass_bearing(az_deg, 1));
  return text;
}

// Row 1 with the gaps and the bearings given. `bearings`: on the target, the
// command and the reading, in that order.
std::string positions_row(const rotator::TrackerStatus& s, bool wide, const bool (&bearings)[3]) {
  const std::string label_gap = wide ? "  " : " ";
  const std::string between = wide ? "   " : "  ";
  std::string r = "Target" + label_gap;
  r += s.wanted ? azimuth(s.wanted->az_deg, bearings[0]) + " " + angle(s.wanted->el_deg) : std::string("-");
  r += between + "Sent" + label_gap;
  r += s.command ? azimuth(s.command->az_deg, bearings[1]) + " " + angle(s.command->el_deg) + " " +
                       format_clock(std::floor(s.command_time_s))
                 : std::string("-");
  r += between + "Reads" + label_gap;
  if (s.reading) {
    // A reading not believed is marked; row 0 says why.
    if (s.reading_doubt) r += "!";
    r += azimuth(s.reading->az_deg, bearings[2]) + " " + angle(s.reading->el_deg);
  } else {
    r += "-";
  }
  return r;
}

}  // namespace

std::vector<std::string> rotator_rows(const std::string& name, const rotator::TrackerStatus& s,
                                      const std::string& last_warning, std::size_t width) {
  std::vector<std::string> rows(3);
  // The state and its reason whole; the name takes what is left.
  const std::size_t room = width > name_column + 2 ? width - name_column - 2 : 0;
  const std::string what = what_it_does(s, room > least_name ? room - least_name : 0);
  const std::size_t name_room = room > what.size() ? room - what.size() : 0;
  rows[0] = shorten_end("Rotator    " + fitted_name(name, std::max(name_room, least_name)) + "  " + what, width);

  // The bearings as far as they fit: the reading's first, then the
  // command's, then the target's (the Moon's azimuth is on the screen above).
  struct Layout {
    bool wide;
    bool bearings[3];
  };
  constexpr Layout layouts[] = {
      {true, {true, true, true}},   {false, {true, true, true}}, {false, {false, true, true}},
      {false, {false, false, true}}, {false, {false, false, false}},
  };
  for (const Layout& l : layouts) {
    rows[1] = positions_row(s, l.wide, l.bearings);
    if (rows[1].size() <= width) break;
  }
  rows[1] = shorten_end(rows[1], width);
  rows[2] = last_warning.empty() ? std::string() : shorten_end("! " + last_warning, width);
  return rows;
}

std::string rotator_header() {
  return ",rot_target_az_deg,rot_target_el_deg,rot_cmd_az_deg,rot_cmd_el_deg,rot_cmd_utc,"
         "rot_az_deg,rot_el_deg,rot_state,rot_commands,"
         "rot_target_bearing_deg,rot_cmd_bearing_deg,rot_bearing_deg,rot_reading_doubt,rot_status_age_s";
}

std::string rotator_fields(const rotator::TrackerStatus& s, std::optional<double> age_s) {
  std::string l;
  const auto add = [&l](const std::string& field) {
    l += ',';
    l += field;
  };
  add(s.wanted ? fixed(s.wanted->az_deg, 2) : "");
  add(s.wanted ? fixed(s.wanted->el_deg, 2) : "");
  add(s.command ? fixed(s.command->az_deg, 2) : "");
  add(s.command ? fixed(s.command->el_deg, 2) : "");
  // The second the command went out in: one sent at :59.6 went out in second 59.
  add(s.command ? format_iso_time(std::floor(s.command_time_s)) : "");
  add(s.reading ? fixed(s.reading->az_deg, 2) : "");
  add(s.reading ? fixed(s.reading->el_deg, 2) : "");
  add(state_word(s));
  add(std::to_string(s.commands_sent));
  add(s.wanted ? fixed(compass_bearing(s.wanted->az_deg, 2), 2) : "");
  add(s.command ? fixed(compass_bearing(s.command->az_deg, 2), 2) : "");
  add(s.reading ? fixed(compass_bearing(s.reading->az_deg, 2), 2) : "");
  // The reason is free text: a comma in it would split the column.
  std::string doubt = s.reading_doubt.value_or("");
  for (char& c : doubt) {
    if (c == ',') c = ';';
  }
  add(doubt);
  add(age_s ? fixed(*age_s, 1) : "");
  return l;
}

}  // namespace moontrack
