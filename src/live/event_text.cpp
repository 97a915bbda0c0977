// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/event_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "live/iso_time.h"

namespace moontrack {

// Words upcoming events for the screen's rows. The two row functions at the end choose the leading
// word and the verbs from the state, then hand both events to one routine, which sorts them and
// gives the earlier a countdown and the later a clock time alone. Times are Unix seconds, with
// `s.at` as now.
std::string countdown_text(double seconds) {
  // From 59.5 the seconds would round to 60, so minutes take over: 59.4 gives "in 59 s", 59.5
  // gives "in 1 m". A negative wait counts as 0.
  if (seconds < 59.5) return "in " + std::to_string(std::lround(std::max(seconds, 0.0))) + " s";
  const long minutes = std::lround(seconds / 60.0);
  if (minutes < 60) return "in " + std::to_string(minutes) + " m";
  // Split after rounding, so 3580 s is 60 minutes and reads "in 1 h 0 m".
  return "in " + std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " m";
}

std::string event_clock(double at, double now) {
  const std::string event_day = format_iso_time(at, true).substr(0, 10);
  const std::string clock = format_clock(at, true);
  // Both days are taken after rounding to the minute, so the date agrees with the clock time
  // printed beside it.
  if (event_day == format_iso_time(now, true).substr(0, 10)) return clock;
  return event_day.substr(5) + " " + clock;
}

std::string events_in_order(double now, NamedEvent a, NamedEvent b, const std::string& none) {
  if (!a.at) std::swap(a, b);
  if (!a.at) return none;
  // On a tie the order given by the caller stands.
  if (b.at && *b.at < *a.at) std::swap(a, b);
  std::string t = a.verb + " " + event_clock(*a.at, now) + " UTC " + countdown_text(*a.at - now);
  if (b.at) t += "; " + b.verb + " " + event_clock(*b.at, now);
  return t;
}

std::string moon_events_text(const LiveState& s) {
  // Up and down as the rise and set count them: the refracted elevation of
  // the Moon's centre against the horizon.
  const bool up = s.here.el_refracted_rad >= 0.0;
  return std::string(up ? "up, " : "down, ") +
         events_in_order(s.at, {s.events.set, "sets"}, {s.events.rise, "rises"},
                         "no rise or set within 48 h");
}

std::string window_events_text(const LiveState& s) {
  const bool open = s.up_here && s.up_dx;
  if (open) {
    return "OPEN, " + events_in_order(s.at, {s.events.window_close, "closes"},
                                      {s.events.window_open, "next opens"},
                                      "stays open 48 h");
  }
  return "closed, " + events_in_order(s.at, {s.events.window_open, "opens"},
                                      {s.events.window_close, "closes"},
                                      "does not open within 48 h");
}

}  // namespace moontrack
