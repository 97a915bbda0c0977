// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/window_bounds.h"

#include "lunar/angle_constants.h"
#include "lunar/lunar_constants.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// Evaluates four straight lines in the declination; the two U limits rise as it goes north, while
// the W and J limits fall.
WindowBounds window_bounds(float declination) {
  const ext dec = declination;
  const ext dpr = deg_per_rad;
  WindowBounds b;
  begin_line(line::window_u_low);
  b.u_low = store(divide(dec, u_low_divisor) * dpr + ext{u_low_base});
  begin_line(line::window_u_high);
  b.u_high = store(divide(dec, u_high_divisor) * dpr + ext{u_high_base});
  begin_line(line::window_w_high);
  // At 10 degrees north this is 141.5 - 7.38 = 134.12 while u_high is about 92.38, so the W window
  // narrows from both ends.
  b.w_high = store(ext{w_high_base} - (dec * ext{w_high_factor}) * dpr);
  begin_line(line::window_j_high);
  b.j_high = store(ext{j_high_base} - (dec * ext{j_high_factor}) * dpr);
  return b;
}

}  // namespace moontrack
