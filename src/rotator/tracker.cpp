// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rotator/rise_positioning.h"
#include "rotator/rotator_limits.h"

namespace moontrack::rotator {

namespace {

constexpr double first_pause_s = 1.0;
constexpr double longest_pause_s = 30.0;
// A reading this much nearer the command than before counts as motion; less
// is the jitter of a controller's reading.
constexpr double progress_deg = 0.1;
// A rotator within this of its command has arrived, even with a step below
// the resolution of its controller.
constexpr double least_arrival_deg = 1.0;
// How often the end of a run reads the rotator while it parks.
constexpr double park_poll_s = 0.5;
// The longest the end of a run parks: time for the slowest rotator's
// longest way (a rotator that goes on creeping nearer is no stall).
constexpr double longest_park_s = 900.0;
// How far beyond the physical ranges a reading may lie (a controller's
// jitter at its stops); further is no rotator's position.
constexpr double reading_margin_deg = 10.0;

bool physical_reading(const AzEl& p) {
  return p.az_deg >= physical_az_range.min_deg - reading_margin_deg &&
         p.az_deg <= physical_az_range.max_deg + reading_margin_deg &&
         p.el_deg >= physical_el_range.min_deg - reading_margin_deg &&
         p.el_deg <= physical_el_range.max_deg + reading_margin_deg;
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

}  // namespace

double reopen_pause_s(int failures) {
  double pause = first_pause_s;
  for (int i = 0; i < failures && pause < longest_pause_s; ++i) pause *= 2.0;
  return std::min(pause, longest_pause_s);
}

double pointing_miss_deg(const AzEl& reading, const AzEl& command) {
  return std::max(std::fabs(reading.az_deg - command.az_deg), std::fabs(reading.el_deg - command.el_deg));
}

std::string az_el_text(const AzEl& position) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f,%.1f", position.az_deg, position.el_deg);
  return text;
}

Tracker::Tracker(RotatorDevice& device, PointingSettings settings)
    : device_(device), settings_(std::move(settings)) {}

std::optional<Fault> Tracker::open_and_limit() {
  if (auto fault = device_.open()) return fault;
  const auto checked = check_device_limits(device_.limits());
  if (!checked) {
    device_.close();
    return checked.fault();
  }
  // Said once, at the next update (which knows the time), and again only
  // when a reopened rotator reports other limits.
  if (checked->warning != limits_warning_) {
    limits_warning_ = checked->warning;
    limits_warning_unsaid_ = !checked->warning.empty();
  }
  // A model whose reported azimuths are partly aliases is planned in the
  // range it physically turns.
  RotatorLimits usable = checked->limits;
  if (const auto physical = device_.physical_az()) {
    const AxisRange both{std::max(usable.az.min_deg, physical->min_deg), std::min(usable.az.max_deg, physical->max_deg)};
    if (both.min_deg <= both.max_deg) usable.az = both;
  }
  const auto narrowed = narrow_limits(usable, settings_.az_range, settings_.el_range);
  if (!narrowed) {
    const RotatorLimits model = checked->limits;
    device_.close();
    char text[160];
    std::snprintf(text, sizeof text,
                  "the ranges asked for leave no position of the rotator (azimuth %g to %g, elevation %g to %g)",
                  model.az.min_deg, model.az.max_deg, model.el.min_deg, model.el.max_deg);
    return Fault::device(text);
  }
  limits_ = *narrowed;
  return std::nullopt;
}

Result<AzEl> Tracker::read_position() {
  const Result<AzEl> read = device_.get_position();
  if (read && !(finite_position(*read) && physical_reading(*read))) {
    char text[96];
    std::snprintf(text, sizeof text, "it reads azimuth %g, elevation %g, which is no position", read->az_deg,
                  read->el_deg);
    return Fault::device(text);
  }
  return read;
}

std::optional<Fault> Tracker::start() {
  auto fault = open_and_limit();
  if (!fault) {
    // A serial port opens with nothing behind it; the first reading shows
    // whether a controller answers.
    const Result<AzEl> reading = read_position();
    if (!reading) {
      fault = reading.fault();
      device_.close();
    } else {
      status_.reading = *reading;
    }
  }
  status_.connected = !fault;
  return fault;
}

void Tracker::plan(const std::vector<AzimuthSample>& moon_azimuths) {
  std::vector<AzimuthSample> targets = moon_azimuths;
  for (auto& sample : targets) sample.az_deg += settings_.offset.az_deg;
  std::optional<double> current;
  if (status_.reading) current = status_.reading->az_deg;
  plan_ = plan_pass(targets, limits_.az, current);
}

// When to set out for the next rise: early enough for the rotator, at its
// measured speed, to get from `reading` to where the Moon will rise. The
// rotator moves in its own time; a rehearsal's clock runs faster, by the
// ratio seen between the two times since the first update.
std::optional<double> Tracker::positioning_from(double time_s, double device_s, const AzEl& reading) {
  slew_.observe(device_s, reading);
  if (!first_update_) first_update_ = {time_s, device_s};
  const auto rise = next_rise_point(plan_, time_s, settings_, limits_);
  if (!rise) return std::nullopt;
  // Once on its way it keeps going, though the way left grows shorter.
  if (status_.mode == PointingMode::positioning) return time_s;
  double clock_rate = 1.0;
  const double device_span = device_s - first_update_->second;
  if (device_span >= 1.0) clock_rate = std::max(1.0, (time_s - first_update_->first) / device_span);
  return rise->rise_s - clock_rate * slew_.seconds_between(reading, rise->position);
}

void Tracker::tell(double time_s, std::string text) { events_.push_back({time_s, std::move(text)}); }

std::vector<TrackerEvent> Tracker::take_events() {
  std::vector<TrackerEvent> taken;
  taken.swap(events_);
  return taken;
}

void Tracker::lose(double time_s, double device_s, const Fault& fault) {
  device_.close();
  status_.connected = false;
  status_.fault = fault;
  status_.reading.reset();
  status_.command.reset();
  status_.stalled = false;
  failed_reopens_ = 0;
  status_.retry_pause_s = reopen_pause_s(0);
  retry_at_device_s_ = device_s + status_.retry_pause_s;
  tell(time_s, "rotator " + device_.name() + " lost: " + fault.text + "; reopening in " +
                   seconds_text(status_.retry_pause_s));
}

void Tracker::update(double time_s, double device_s, const AzEl& moon) {
  if (!status_.connected) {
    if (device_s < retry_at_device_s_) return;
    if (const auto fault = open_and_limit()) {
      status_.fault = fault;
      ++failed_reopens_;
      status_.retry_pause_s = reopen_pause_s(failed_reopens_);
      retry_at_device_s_ = device_s + status_.retry_pause_s;
      return;
    }
    status_.connected = true;
    status_.fault.reset();
    tell(time_s, "rotator " + device_.name() + " reopened");
  }
  if (limits_warning_unsaid_) {
    limits_warning_unsaid_ = false;
    tell(time_s, limits_warning_);
  }

  const Result<AzEl> read = read_position();
  if (!read) {
    lose(time_s, device_s, read.fault());
    return;
  }
  const AzEl reading = *read;
  status_.reading = reading;

  const PointingDecision decision = decide_pointing(settings_, limits_, plan_, time_s, moon, status_.command,
                                                    status_.reading, positioning_from(time_s, device_s, reading));
  status_.mode = decision.mode;
  status_.wanted = decision.wanted;
  status_.limited = decision.limited;
  if (decision.send) {
    if (const auto fault = device_.set_position(*decision.wanted)) {
      lose(time_s, device_s, *fault);
      return;
    }
    status_.command = decision.wanted;
    status_.command_time_s = time_s;
    ++status_.commands_sent;
    best_distance_ = pointing_miss_deg(reading, *decision.wanted);
    progress_device_s_ = device_s;
  }
  watch_motion(time_s, device_s);
}

void Tracker::watch_motion(double time_s, double device_s) {
  if (!status_.command || !status_.reading) return;
  const double miss = pointing_miss_deg(*status_.reading, *status_.command);
  const bool arrived = miss <= std::max(settings_.step_deg, least_arrival_deg);
  if (arrived || miss < best_distance_ - progress_deg) {
    best_distance_ = miss;
    progress_device_s_ = device_s;
    if (status_.stalled) {
      status_.stalled = false;
      tell(time_s, "rotator moving again");
    }
    return;
  }
  if (!status_.stalled && device_s - progress_device_s_ >= settings_.stall_seconds) {
    status_.stalled = true;
    tell(time_s, "rotator has not moved toward " + az_el_text(*status_.command) + " for " +
                     seconds_text(settings_.stall_seconds) + " (it reads " + az_el_text(*status_.reading) + ")");
  }
}

namespace {

bool cut_short(const ExitClock& clock) { return clock.interrupted && clock.interrupted(); }

}  // namespace

// Returns false when the parking was interrupted.
bool Tracker::park_before_exit(const ExitClock& clock) {
  if (cut_short(clock)) return false;
  const AzEl park{std::max(limits_.az.min_deg, std::min(settings_.park->az_deg, limits_.az.max_deg)),
                  clamp_elevation(settings_.park->el_deg, limits_.el)};
  if (const auto fault = device_.set_position(park)) {
    tell(clock.now(), "rotator not parked: " + fault->text);
    return true;
  }
  ++status_.commands_sent;
  status_.command = park;
  double best = 0.0;
  double progress_time = clock.now();
  const double started = progress_time;
  for (bool first = true;; first = false) {
    if (cut_short(clock)) {
      tell(clock.now(), "rotator not parked: interrupted");
      return false;
    }
    const Result<AzEl> read = read_position();
    if (!read) {
      tell(clock.now(), "rotator not parked: " + read.fault().text);
      return true;
    }
    const AzEl reading = *read;
    status_.reading = reading;
    const double miss = pointing_miss_deg(reading, park);
    if (miss <= std::max(settings_.step_deg, least_arrival_deg)) return true;
    const double now = clock.now();
    if (first || miss < best - progress_deg) {
      best = miss;
      progress_time = now;
    } else if (!(now - progress_time < settings_.stall_seconds)) {
      tell(now, "rotator not parked: it has not moved toward " + az_el_text(park) + " for " +
                    seconds_text(settings_.stall_seconds));
      return true;
    }
    if (!(now - started < longest_park_s)) {
      tell(now, "rotator not parked: still not at " + az_el_text(park) + " after " + seconds_text(longest_park_s));
      return true;
    }
    clock.sleep(park_poll_s);
  }
}

void Tracker::finish(const ExitClock& clock, bool stop) {
  if (!status_.connected) return;
  bool parked_in_full = true;
  if (settings_.park_on_exit && settings_.park) parked_in_full = park_before_exit(clock);
  if (!stop && parked_in_full && !cut_short(clock)) {
    device_.close();
    status_.connected = false;
    return;
  }
  if (const auto fault = device_.stop()) tell(clock.now(), "rotator not stopped: " + fault->text);
  device_.close();
  status_.connected = false;
}

}  // namespace moontrack::rotator
