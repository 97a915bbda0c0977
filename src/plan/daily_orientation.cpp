// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/daily_orientation.h"

#include <algorithm>
#include <cmath>

namespace moontrack::plan {
namespace {
// Holds one orientation per UTC day in day order, so finding the day of an instant takes a floor
// and an index, not a search.
constexpr double day_s = 86400.0;
}  // namespace

DailyOrientation::DailyOrientation(double from_s, double to_s, double dut1_s)
    : first_day_s_(std::floor(from_s / day_s) * day_s) {
  const double last_day_s = std::floor(to_s / day_s) * day_s;
  // With from_s <= to_s at least one day is stored, which at() needs for its size() - 1.
  for (double d = first_day_s_; d <= last_day_s; d += day_s) {
    days_.emplace_back(d + 0.5 * day_s, dut1_s);
  }
}

const EarthOrientation& DailyOrientation::at(double t) const {
  const double day = std::floor((t - first_day_s_) / day_s);
  const double last = static_cast<double>(days_.size() - 1);
  return days_[static_cast<std::size_t>(std::clamp(day, 0.0, last))];
}

}  // namespace moontrack::plan
