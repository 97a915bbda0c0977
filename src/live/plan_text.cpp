// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/plan_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "live/iso_time.h"

namespace moontrack {
namespace {

// Writes a computed plan in two forms: a table to read, with times rounded to the minute, and
// comma-separated lines with seconds and finer decimals. Both go through the days, and within a
// day through the DX stations, picking the windows that open on that day. The table takes the day
// from the rounded opening and the lines from the exact one, so the two can differ close to
// midnight.
constexpr double day_s = 86400.0;

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char buf[256];
  va_list args;
  va_start(args, f);
  // Cuts a result at 255 characters and still ends it with a null, so text of unbounded length is
  // better joined as strings.
  std::vsnprintf(buf, sizeof buf, f, args);
  va_end(args);
  return buf;
}

// A value as the table shows it: a zero shown without its sign.
double unsigned_zero(double v, double decimals_scale) {
  // At scale 10, for one decimal, -0.04 becomes -0.4 and rounds to zero, so 0.0 is returned and no
  // "-0.0" is printed. -0.06 rounds to -1 and is returned as it is, for printf to round.
  return std::round(v * decimals_scale) == 0.0 ? 0.0 : v;
}

double to_minute(double t) { return std::round(t / 60.0) * 60.0; }

// The UTC day number of an instant.
long long day_of(double t) { return static_cast<long long>(std::floor(t / day_s)); }

std::string date_text(double t) { return format_iso_time(t).substr(0, 10); }

std::string weekday(double t) {
  static const char* const names[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  // Day 0, 1 January 1970, was a Thursday. Adding 7 before the second remainder brings days before
  // it into range: day -1 gives 6, Wednesday.
  return names[((day_of(t) % 7) + 7) % 7];
}

std::string place_text(double lat, double lon) {
  return format("%.2f%c %.2f%c", std::abs(lat), lat < 0 ? 'S' : 'N', std::abs(lon), lon < 0 ? 'W' : 'E');
}

// The columns of a window's row, and their heading.
constexpr const char* row_format = "  %-11s %6s %-8s %5s %4s %4s %4s %3s %5s %8s %8s";
// Has to equal the width of the first column in row_format. A row is 78 columns wide when every
// field fits, so a longer call would push it past the table's width.
constexpr std::size_t call_width = 11;

std::string row(const std::string& call, const std::string& open, const std::string& close,
                const std::string& time, const std::string& here_el, const std::string& dx_el,
                const std::string& loss, const std::string& sun, const std::string& dec,
                const std::string& self, const std::string& dx) {
  return format(row_format, call.c_str(), open.c_str(), close.c_str(), time.c_str(), here_el.c_str(),
                dx_el.c_str(), loss.c_str(), sun.c_str(), dec.c_str(), self.c_str(), dx.c_str());
}

std::string duration_text(double seconds) {
  const long minutes = std::lround(seconds / 60.0);
  // From 100 hours on the minutes are dropped, to stay within the five columns: 5999 minutes give
  // "99:59", 6000 give "100h".
  if (minutes < 100 * 60) return format("%ld:%02ld", minutes / 60, minutes % 60);
  return format("%ldh", minutes / 60);
}

// A window's row (with the call on a line of its own before it when it
// does not fit its column).
std::string window_rows(const std::string& call, const plan::Window& w) {
  // Both ends are rounded before the duration is taken, so that the row agrees with itself:
  // 10:00:29 to 10:01:31 shows 10:00, 10:02 and 0:02, though the span is 62 seconds.
  const double open = to_minute(w.open_s);
  const double close = to_minute(w.close_s);
  const std::string open_text = std::string(w.open_before_start ? "<" : "") + format_clock(open, true);
  std::string close_text = format_clock(close, true);
  if (const long long later = day_of(close) - day_of(open); later > 0) close_text += format("+%lld", later);
  if (w.close_after_end) close_text += ">";
  std::string out;
  std::string shown_call = call;
  if (shown_call.size() > call_width) {
    // The cut leaves room for the two leading spaces, and the row that follows has an empty first
    // column.
    out = "  " + shown_call.substr(0, plan_table_width - 2) + "\n";
    shown_call.clear();
  }
  out += row(shown_call, open_text, close_text, duration_text(close - open),
             format("%.1f", unsigned_zero(w.home_max_el_deg, 10.0)),
             format("%.1f", unsigned_zero(w.dx_max_el_deg, 10.0)),
             format("%.1f", unsigned_zero(w.path_loss_change_db, 10.0)), format("%.0f", w.sun_moon_deg),
             format("%+.1f", unsigned_zero(w.dec_deg, 10.0)),
             format("%+.0f", unsigned_zero(w.self_doppler_hz, 1.0)),
             format("%+.0f", unsigned_zero(w.dx_doppler_hz, 1.0)));
  return out + "\n";
}

bool moon_up_at(const plan::Plan& p, double t) {
  // The end is not part of the interval: at the very moment of setting the Moon counts as down.
  return std::any_of(p.moon_up.begin(), p.moon_up.end(),
                     [t](const plan::Interval& i) { return i.from_s <= t && t < i.to_s; });
}

// The day's line: its date, the Moon's rises and sets in time order, the
// Sun's least angle; the Sun part on a line of its own when it does not fit.
std::string day_lines(const plan::Plan& p, const plan::PlanDay& d) {
  std::vector<std::pair<double, const char*>> events;
  for (const double t : d.rises_s) events.emplace_back(t, "rises");
  for (const double t : d.sets_s) events.emplace_back(t, "sets");
  std::sort(events.begin(), events.end());
  std::string moon = "Moon";
  for (std::size_t i = 0; i < events.size(); ++i) {
    moon += std::string(i == 0 ? " " : ", ") + events[i].second + " " + format_clock(events[i].first, true);
  }
  if (events.empty()) {
    // Without a rise or set the Moon's state holds for the whole day, so a single look at noon
    // settles it.
    moon += moon_up_at(p, d.start_s + day_s / 2.0) ? " up all day" : " down all day";
  }
  const std::string head = date_text(d.start_s) + " " + weekday(d.start_s) + "  ";
  std::string sun = format("Sun-Moon %.0f deg at the least", d.min_sun_moon_deg);
  if (d.sun_near_moon) sun += ": SUN NEAR MOON";
  const std::string one = head + moon + ";  " + sun;
  if (one.size() <= plan_table_width) return one + "\n";
  // Indents by the length of the date and weekday, which puts the Sun part right under "Moon".
  return head + moon + "\n" + std::string(head.size(), ' ') + sun + "\n";
}

}  // namespace

std::string plan_table(const plan::Plan& p) {
  const plan::PlanRequest& r = p.request;
  std::string t;
  const auto line = [&t](std::string l) {
    // Heading lines are cut rather than wrapped, as the home station's text may be of any length.
    if (l.size() > plan_table_width) l.resize(plan_table_width);
    t += l + "\n";
  };
  line("Sked plan for " + r.home.call + ": " + std::to_string(r.days) + (r.days == 1 ? " day" : " days") +
       " from " + date_text(r.from_s) + " " + format_clock(to_minute(r.from_s), true) + " UTC, " +
       format("%g MHz", r.freq_mhz));
  std::string home = "Here " + place_text(r.home.lat_deg, r.home.lon_deg) +
                     format(", minimum elevation %g deg", r.home.min_el_deg);
  if (!r.horizon.empty()) home += ", horizon of " + std::to_string(r.horizon.size()) + " points";
  line(home);
  line(std::to_string(p.dx.size()) + (p.dx.size() == 1 ? " DX station" : " DX stations") +
       "; times UTC; < already open at the start, > still open at the end");
  t += "\n";
  line(row("DX", "Opens", "Closes", "Time", "Here", "DX", "Loss", "Sun", "Dec", "Self", "DX"));
  line(row("", "", "", "h:mm", "el", "el", "dB", "deg", "deg", "Dopp Hz", "Dopp Hz"));
  for (const plan::PlanDay& d : p.days) {
    t += "\n" + day_lines(p, d);
    const long long day = day_of(d.start_s);
    for (const plan::DxPlan& dx : p.dx) {
      for (const plan::Window& w : dx.windows) {
        // An opening at 23:59:40 rounds to 00:00 and so counts for the next day, in keeping with
        // the time its row prints.
        if (day_of(to_minute(w.open_s)) == day) t += window_rows(dx.station.call, w);
      }
    }
  }
  return t;
}

// Sixteen columns: span_fields fills the first eight, and plan_lines adds the other eight for each
// kind of line. A column added or moved here has to change in those places too.
std::string plan_lines_header() {
  return "kind,date_utc,call,start_utc,end_utc,duration_min,start_clipped,end_clipped,"
         "home_max_el_deg,dx_max_el_deg,path_loss_change_db,sun_moon_deg,dec_deg,"
         "doppler_self_hz,doppler_dx_hz,sun_near_moon";
}

namespace {

// A field of a line: a call or a label kept out of the line's commas and
// quotes.
std::string field_text(std::string s) {
  for (char& c : s) {
    // A space in place of each such character keeps the number of columns without any quoting. The
    // cast keeps bytes above 0x7F, as in UTF-8 text, from comparing as negative and being
    // replaced.
    if (c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return s;
}

std::string yes_no(bool b) { return b ? "yes" : "no"; }

// "kind,date,call,start,end,duration,start_clipped,end_clipped" of a span.
std::string span_fields(const char* kind, const std::string& call, double from, double to, bool from_clipped,
                        bool to_clipped) {
  return std::string(kind) + "," + date_text(from) + "," + field_text(call) + "," + format_iso_time(from) +
         "," + format_iso_time(to) + "," + format("%.1f", (to - from) / 60.0) + "," + yes_no(from_clipped) +
         "," + yes_no(to_clipped);
}

}  // namespace

std::string plan_lines(const plan::Plan& p) {
  const plan::PlanRequest& r = p.request;
  const double end = r.from_s + r.days * day_s;
  std::string t = plan_lines_header() + "\n";
  for (const plan::PlanDay& d : p.days) {
    const long long day = day_of(d.start_s);
    // The day is written from midnight to midnight even where the plan covers part of it: with a
    // start at 15:00 the first day is marked start-clipped. The runs of commas put the angle in
    // the twelfth column and yes or no in the sixteenth.
    t += span_fields("day", "", d.start_s, d.start_s + day_s, d.start_s < r.from_s, d.start_s + day_s > end) +
         ",,,," + format("%.3f", d.min_sun_moon_deg) + ",,,," + yes_no(d.sun_near_moon) + "\n";
    for (const plan::Interval& up : p.moon_up) {
      // A span that runs past midnight is written once, under the day it starts on.
      if (day_of(up.from_s) != day) continue;
      // Clipping is judged here by whether the span reaches the plan's start or end, whereas a
      // window brings its own flags.
      t += span_fields("moon", r.home.call, up.from_s, up.to_s, up.from_s <= r.from_s, up.to_s >= end) +
           ",,,,,,,,\n";
    }
    for (const plan::DxPlan& dx : p.dx) {
      for (const plan::Window& w : dx.windows) {
        if (day_of(w.open_s) != day) continue;
        // The format's last comma leaves the sixteenth column, sun_near_moon, empty: it is filled
        // on day lines only.
        t += span_fields("window", dx.station.call, w.open_s, w.close_s, w.open_before_start,
                         w.close_after_end) +
             format(",%.2f,%.2f,%.3f,%.3f,%.4f,%.1f,%.1f,", w.home_max_el_deg, w.dx_max_el_deg,
                    w.path_loss_change_db, w.sun_moon_deg, w.dec_deg, w.self_doppler_hz, w.dx_doppler_hz) +
             "\n";
      }
    }
  }
  return t;
}

}  // namespace moontrack
