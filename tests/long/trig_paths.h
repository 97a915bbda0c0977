// SPDX-License-Identifier: GPL-3.0-or-later
// The per-instant chain and the whole program, built twice into one test
// binary: once as the program is built (x87 trigonometry where the target has
// it) and once with the C library's functions. trig_paths.cpp is compiled in
// both; the library copy lives in the namespace moontrack_reference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trig_paths {

// One day at one station and increment.
struct Day {
  float month = 1.0F;
  float day = 1.0F;
  float year = 1900.0F;
  float step_minutes = 1.0F;
  float latitude_deg = 0.0F;   // positive north
  float longitude_deg = 0.0F;  // positive west
  float elevation_limit_deg = 100.0F;  // rows up to this elevation
};

struct SweepFallBacks {
  long instants = 0;
  long elevation_extended = 0;
  long rows = 0;
  long azimuth_extended = 0;
};

}  // namespace trig_paths

#define TRIG_PATHS_DECLARE(ns)                                                   \
  namespace ns::trig_paths_impl {                                                \
  /* Appends every stored value of the day, its clock and each instant's chain */ \
  /* (the azimuth and row values for every instant, shown or not); a failure   */ \
  /* is recorded as a NaN carrying its message and line; with each instant    */ \
  /* whether the sweep selects its row. Returns the instants; counts in        */ \
  /* `short_cut_differences` the instants where a short cut (the sweep's      */ \
  /* elevation, the series' angle-sum sines, the count's double-precision    */ \
  /* position) differs from the full steps.                                    */ \
  long day_values(const trig_paths::Day& day, std::vector<float>& out,           \
                  long& short_cut_differences);                                  \
  /* The counts day_values saw the sweep compute, and how many of them its */    \
  /* double-precision position left to the extended steps. */                   \
  void count_position_tally(long& computed, long& fall_backs);                   \
  /* The whole program's console output for the answers. */                      \
  std::string whole_run(std::string_view answers);                               \
  /* Since the start: instants whose elevation the sweep's double-precision   */ \
  /* path tried, those of them that took the extended steps, rows whose       */ \
  /* azimuth it tried, those that took the extended steps.                    */ \
  trig_paths::SweepFallBacks sweep_fall_backs();                                 \
  }
