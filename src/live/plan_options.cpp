// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/plan_options.h"

#include <cmath>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "chart/plan_chart.h"

namespace moontrack {
namespace {

// Supplies the table entries that parse and store the plan settings, and the check made on the
// settings after the entries have been applied. An entry's function stores nothing when it refuses
// a value. Some entries also record the origin, so that the check can tell an option typed for
// this run, which needs a plan, from a standing one in the file.
bool ends_with_any_case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  const std::string_view tail = text.substr(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = tail[i];
    // Folds the text only, so `end` has to be given in lower case: "MOON.SVG" matches ".svg".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

// The option named `name` from the command line needs --plan.
std::optional<Fault> needs_plan(const char* name) {
  return Fault::usage(std::string("--") + name + " is for a plan: give --plan DAYS as well");
}

}  // namespace

OptionTable<LiveSettings> plan_options() {
  return {
      {"plan", "DAYS", "the windows with the DX stations over DAYS days\n"
                       "(1-366) from --at or now, then exit",
       "a whole number of days from 1 to 366", false,
       [](LiveSettings& s, std::string_view v, Origin) {
         const auto d = number_of_text(v);
         // The floor test refuses 7.5, whose floor is 7. The lower bound keeps 0 out, since zero
         // days stands for no plan in check_plan_settings.
         if (!d || *d < 1.0 || *d > most_plan_days || std::floor(*d) != *d) return false;
         s.plan.days = static_cast<int>(*d);
         return true;
       }},
      {"dx-file", "FILE", "DX stations for a plan, one a line: CALL LOC\n"
                          "or CALL LAT,LON; may be repeated",
       "a file name", true,
       [](LiveSettings& s, std::string_view v, Origin o) {
         if (v.empty()) return false;
         // A change of origin starts the list afresh, while the same origin adds to it: a.txt from
         // the file, then b.txt and c.txt from the command line, leave b.txt and c.txt.
         if (s.plan.dx_files_from != o) {
           s.plan.dx_files.clear();
           s.plan.dx_files_from = o;
         }
         s.plan.dx_files.emplace_back(v);
         return true;
       }},
      {"dx-min-el", "DEG", "DX stations' minimum elevation in a plan\n"
                           "(default --min-el)",
       "an elevation in degrees from -5 to 90", true,
       [](LiveSettings& s, std::string_view v, Origin o) {
         const auto d = number_of_text(v);
         if (!d || *d < -5.0 || *d > 90.0) return false;
         s.plan.dx_min_el_deg = *d;
         s.plan.dx_min_el_from = o;
         return true;
       }},
      {"horizon", "FILE", "the station's horizon for a plan: AZ EL a line",
       "a file name", true,
       [](LiveSettings& s, std::string_view v, Origin o) {
         if (v.empty()) return false;
         s.plan.horizon_file = std::string(v);
         s.plan.horizon_from = o;
         return true;
       }},
      {"chart", "FILE", "with --plan, draw the plan's chart too:\n"
                        "FILE ends in .svg or .png",
       "a file name ending in .svg or .png", false,
       [](LiveSettings& s, std::string_view v, Origin) {
         if (!ends_with_any_case(v, ".svg") && !ends_with_any_case(v, ".png")) return false;
         if (v.size() == 4 || v.back() == '/') return false;
         s.plan.chart_file = std::string(v);
         return true;
       }},
  };
}

// Runs once both sources are read, and before check_radio_frequencies, which tests the s.dx set
// here.
std::optional<Fault> check_plan_settings(LiveSettings& s) {
  PlanSettings& p = s.plan;
  if (p.days == 0) {
    // Needs no test of origin, unlike the three below: the chart entry is not allowed in the file.
    if (!p.chart_file.empty()) return needs_plan("chart");
    if (p.dx_files_from == Origin::command_line) return needs_plan("dx-file");
    if (p.horizon_from == Origin::command_line) return needs_plan("horizon");
    if (p.dx_min_el_from == Origin::command_line) return needs_plan("dx-min-el");
    if (s.dx_list.size() > 1) {
      return Fault::usage("--dx: the live display follows one DX station, " +
                          std::to_string(s.dx_list.size()) +
                          " are given (more are for a plan: --plan DAYS)");
    }
  } else if (!p.chart_file.empty() && !chart::chart_support_built()) {
    return Fault::usage("--chart: this build draws no charts (Debian: libcairo2-dev)");
  }
  // Cleared first, so that the result depends on dx_list alone. With a plan the list may hold
  // several stations, and the first still becomes s.dx.
  s.dx.reset();
  s.dx_text.clear();
  if (!s.dx_list.empty()) {
    const DxInput& first = s.dx_list.front();
    s.dx = first.point;
    s.dx_text = first.text;
    // A plan gives each DX its own height, --dx-height the rest.
    if (first.height_m && p.days == 0) s.dx_height_m = *first.height_m;
  }
  return std::nullopt;
}

}  // namespace moontrack
