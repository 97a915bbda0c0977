// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's sentences about what comes next: the Moon's rise and set,
// the mutual window's opening and closing, in the order they come, the
// first with the time left until it.
#pragma once

#include <optional>
#include <string>

#include "live/live_state.h"

namespace moontrack {

// Given: seconds from now until an event (>= 0). Returns: "in 3 h 10 m",
// "in 42 m" or "in 35 s", to the nearest minute from a minute on.
std::string countdown_text(double seconds);

// Given: an event's instant and now (Unix seconds). Returns: "05:21" on
// now's UTC date, else "03-15 05:21" (month-day), to the nearest minute.
std::string event_clock(double at, double now);

// An event for a sentence: its instant (if found) and its verb.
struct NamedEvent {
  std::optional<double> at;
  std::string verb;  // "sets", "rises", "closes", "next opens"
};

// Given: now and two events. Returns: the events found, in time order,
// "sets 05:21 UTC in 3 h 10 m; rises 13:26": the first with UTC and its
// countdown; `none` when neither is found.
std::string events_in_order(double now, NamedEvent a, NamedEvent b, const std::string& none);

// Returns: the Moon's row text: "up, sets ...; rises ..." or "down, ...".
std::string moon_events_text(const LiveState& s);

// Returns: the mutual window's row text: "OPEN, closes ...; next opens ..."
// or "closed, opens ...; closes ...".
std::string window_events_text(const LiveState& s);

}  // namespace moontrack
