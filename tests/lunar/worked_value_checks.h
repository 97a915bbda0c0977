// SPDX-License-Identifier: GPL-3.0-or-later
// Checkers for worked values and failures, reporting want/got with the case name.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "lunar/angle_constants.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/run_failure.h"

namespace moontrack::checks {

// A value quoted to eight significant digits: the stored float must be the
// float of the quoted decimal, exactly.
inline void expect_exact(const std::string& name, float got, float want) {
  EXPECT_EQ(got, want) << name << ": want " << want << ", got " << got;
}

// A value quoted to `decimals` places: it must round to the quoted decimal.
inline void expect_decimals(const std::string& name, ext got, ext want, int decimals) {
  const ext half_unit = 0.5L * std::pow(10.0L, -decimals);
  EXPECT_LE(magnitude(got - want), half_unit)
      << name << ": want " << static_cast<double>(want) << " (to " << decimals
      << " places), got " << static_cast<double>(got);
}

// Degrees of an angle, with the system's own conversion.
inline ext degrees(float radians) { return ext{radians} * ext{deg_per_rad}; }

// The operation must raise `message` on program line `line`.
inline void expect_failure(const std::string& name, const std::function<void()>& operation,
                           FailureMessage message, std::uint16_t line) {
  current_line = 0;
  try {
    operation();
    ADD_FAILURE() << name << ": want " << failure_text(message) << " on line " << line
                  << ", got no failure";
  } catch (const RunFailure& f) {
    EXPECT_EQ(failure_text(f.message), failure_text(message)) << name;
    EXPECT_EQ(f.line, line) << name;
  }
}

}  // namespace moontrack::checks
