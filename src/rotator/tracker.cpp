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
// A rotator within this of its command has arrived, even with a step below
// the resolution of its controller.
constexpr double least_arrival_deg = 1.0;
// A command not moved toward for this long goes out again, this many times
// at most; after that the stall warning waits for the stall time.
constexpr double resend_after_s = 5.0;
constexpr int most_resends = 3;
// How far a reading may lie beyond the model's azimuth range (a
// controller's jitter at its stops), and the elevations any rotator reads.
constexpr double az_reading_margin_deg = 1.0;
constexpr AxisRange el_readings{-5.0, 185.0};
// The weight of a new reply time in the smoothed one.
constexpr double reply_weight = 0.25;

// Why `p` is no position of a rotator with the azimuth range `az`.
std::optional<std::string> doubt_of(const AzEl& p, const AxisRange& az) {
  char text[96];
  if (p.el_deg < el_readings.min_deg || p.el_deg > el_readings.max_deg) {
    std::snprintf(text, sizeof text, "elevation %g outside %g..%g", p.el_deg, el_readings.min_deg,
                  el_readings.max_deg);
    return text;
  }
  if (p.az_deg < az.min_deg - az_reading_margin_deg || p.az_deg > az.max_deg + az_reading_margin_deg) {
    std::snprintf(text, sizeof text, "azimuth %g outside %g..%g", p.az_deg, az.min_deg, az.max_deg);
    return text;
  }
  return std::nullopt;
}

void smooth(double& figure, double sample, bool first) {
  figure = first ? sample : figure + reply_weight * (sample - figure);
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

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

std::string az_el_text(const AzEl& position) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f,%.1f", position.az_deg, position.el_deg);
  return text;
}

Tracker::Tracker(RotatorDevice& device, PointingSettings settings, TrackerClock clock)
    : device_(device), settings_(std::move(settings)), clock_(std::move(clock)) {}

double Tracker::device_now() const { return clock_.device_now ? clock_.device_now() : update_device_s_; }

double Tracker::run_now() const { return update_time_s_ + clock_.speed * (device_now() - update_device_s_); }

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
  // Readings are judged against what the controller physically turns.
  model_limits_ = usable;
  limits_ = *narrowed;
  return std::nullopt;
}

Result<AzEl> Tracker::read_position() {
  const double asked = device_now();
  const Result<AzEl> read = device_.get_position();
  if (!read) return read;
  if (!finite_position(*read)) {
    char text[96];
    std::snprintf(text, sizeof text, "it reads azimuth %g, elevation %g, which is no position", read->az_deg,
                  read->el_deg);
    return Fault::device(text);
  }
  smooth(read_reply_s_, device_now() - asked, read_reply_s_ == 0.0);
  status_.reply_s = std::max(read_reply_s_, command_reply_s_);
  return read;
}

void Tracker::take_reading(const AzEl& reading) {
  status_.reading = reading;
  const bool doubted_before = status_.reading_doubt.has_value();
  status_.reading_doubt = doubt_of(reading, model_limits_.az);
  if (status_.reading_doubt) {
    doubt_unsaid_ = doubt_unsaid_ || !doubted_before;
    return;
  }
  doubt_unsaid_ = false;
  const double step = reading_resolution_deg(reading);
  resolution_deg_ = resolution_known_ ? std::min(resolution_deg_, step) : step;
  resolution_known_ = true;
}

std::optional<AzEl> Tracker::feedback() const {
  if (status_.reading_doubt) return std::nullopt;
  return status_.reading;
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
      take_reading(*reading);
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
  // The clock's own rate where it is known, or the rate seen, whichever is
  // faster: the earlier setting out.
  double clock_rate = std::max(1.0, clock_.speed);
  const double device_span = device_s - first_update_->second;
  if (device_span >= 1.0) clock_rate = std::max(clock_rate, (time_s - first_update_->first) / device_span);
  return rise->rise_s - clock_rate * slew_.seconds_between(reading, rise->position);
}

void Tracker::tell(double time_s, std::string text) { events_.push_back({time_s, std::move(text)}); }

std::vector<TrackerEvent> Tracker::take_events() {
  std::vector<TrackerEvent> taken;
  taken.swap(events_);
  return taken;
}

void Tracker::lose(double time_s, const Fault& fault) {
  device_.close();
  status_.connected = false;
  status_.fault = fault;
  status_.reading.reset();
  status_.reading_doubt.reset();
  doubt_unsaid_ = false;
  status_.command.reset();
  status_.stalled = false;
  failed_reopens_ = 0;
  status_.retry_pause_s = reopen_pause_s(0);
  retry_at_device_s_ = device_now() + status_.retry_pause_s;
  tell(time_s, "rotator " + device_.name() + " lost: " + fault.text + "; reopening in " +
                   seconds_text(status_.retry_pause_s));
}

// Returns true when the rotator is open again and has been read.
bool Tracker::reopen() {
  if (update_device_s_ < retry_at_device_s_) return false;
  auto fault = open_and_limit();
  if (!fault) {
    // A port that opens says nothing of the controller behind it: only a
    // reading does.
    const Result<AzEl> read = read_position();
    if (read) {
      status_.connected = true;
      status_.fault.reset();
      tell(update_time_s_, "rotator " + device_.name() + " reopened");
      take_reading(*read);
      return true;
    }
    fault = read.fault();
    device_.close();
  }
  status_.fault = fault;
  ++failed_reopens_;
  status_.retry_pause_s = reopen_pause_s(failed_reopens_);
  retry_at_device_s_ = device_now() + status_.retry_pause_s;
  return false;
}

PointingDecision Tracker::decide(double send_s, const AzEl& moon) const {
  PointingDecision decision =
      decide_pointing(settings_, limits_, plan_, send_s, moon, status_.command, feedback(), set_out_s_);
  // The controller takes commands at its own resolution: one it holds
  // already would only be the same command again.
  if (decision.send && status_.command && resolution_known_ &&
      same_at_resolution(*decision.wanted, *status_.command, resolution_deg_)) {
    decision.send = false;
  }
  return decision;
}

// Sends `command` (`again`: the one in force, once more). Returns false when
// the rotator was lost.
bool Tracker::send_command(const AzEl& command, bool again, double sent_s) {
  const double asked = device_now();
  if (const auto fault = device_.set_position(command)) {
    lose(update_time_s_, *fault);
    return false;
  }
  const double answered = device_now();
  smooth(command_reply_s_, answered - asked, command_reply_s_ == 0.0);
  status_.reply_s = std::max(read_reply_s_, command_reply_s_);
  status_.command = command;
  status_.command_time_s = sent_s;
  ++status_.commands_sent;
  if (again) {
    ++resends_;
    resent_device_s_ = answered;
    return true;
  }
  resends_ = 0;
  best_distance_ = feedback() ? pointing_miss_deg(*feedback(), command) : 0.0;
  progress_device_s_ = answered;
  resent_device_s_ = answered;
  return true;
}

void Tracker::update(double time_s, double device_s, const AzEl& moon) {
  update_time_s_ = time_s;
  update_device_s_ = device_s;
  bool read_already = false;
  if (!status_.connected) {
    if (!reopen()) return;
    read_already = true;
  }
  if (limits_warning_unsaid_) {
    limits_warning_unsaid_ = false;
    tell(time_s, limits_warning_);
  }

  if (!read_already) {
    // When the reading would take the moment of sending out of the move
    // window, a command due now goes out first.
    if (!settings_.move_windows.empty() && read_reply_s_ > 0.0) {
      const double now = run_now();
      if (!in_move_window(now + clock_.speed * read_reply_s_, settings_.move_windows)) {
        const PointingDecision early = decide(now, moon);
        if (early.send && !send_command(*early.wanted, false, now)) return;
      }
    }
    const Result<AzEl> read = read_position();
    if (!read) {
      lose(time_s, read.fault());
      return;
    }
    take_reading(*read);
  }
  if (doubt_unsaid_) {
    doubt_unsaid_ = false;
    tell(time_s, "rotator reads " + az_el_text(*status_.reading) + ", " + *status_.reading_doubt +
                     ": not taken as its position");
  }

  // Judged at the moment of sending, which is also the moment reported.
  const double send_s = run_now();
  if (const auto reading = feedback()) set_out_s_ = positioning_from(time_s, device_s, *reading);
  const PointingDecision decision = decide(send_s, moon);
  status_.mode = decision.mode;
  status_.wanted = decision.wanted;
  status_.limited = decision.limited;
  if (decision.send && !send_command(*decision.wanted, false, send_s)) return;
  watch_motion(time_s);
}

void Tracker::watch_motion(double time_s) {
  const std::optional<AzEl> reading = feedback();
  if (!status_.command || !reading) return;
  const double now = device_now();
  const double miss = pointing_miss_deg(*reading, *status_.command);
  const bool arrived = miss <= std::max(settings_.step_deg, least_arrival_deg);
  if (arrived || miss < best_distance_ - progress_deg) {
    best_distance_ = miss;
    progress_device_s_ = now;
    resends_ = 0;
    if (status_.stalled) {
      status_.stalled = false;
      tell(time_s, "rotator moving again");
    }
    return;
  }
  const double send_s = run_now();
  if (resends_ < most_resends && now - std::max(progress_device_s_, resent_device_s_) >= resend_after_s &&
      in_move_window(send_s, settings_.move_windows)) {
    // A controller that missed the command (a byte lost on the line, a
    // command dropped while it was busy) gets it once more.
    if (!send_command(*status_.command, true, send_s)) return;
  }
  if (!status_.stalled && now - progress_device_s_ >= settings_.stall_seconds) {
    status_.stalled = true;
    tell(time_s, "rotator has not moved toward " + az_el_text(*status_.command) + " for " +
                     seconds_text(settings_.stall_seconds) + " (it reads " + az_el_text(*reading) + ")");
  }
}

}  // namespace moontrack::rotator
