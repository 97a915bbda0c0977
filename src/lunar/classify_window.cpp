// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/classify_window.h"

#include "lunar/round_tenth_deg.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

char classify_rounded_window(float declination_deg, float gha_deg, const WindowBounds& bounds) {
  // The windows are offered only while the Moon is not south of the equator.
  if (declination_deg < 0.0F) return ' ';
  const float g = gha_deg;
  if (g < bounds.u_low) return ' ';
  if (g <= bounds.u_high) return 'U';
  if (g < bounds.w_high) return 'W';
  if (g <= bounds.j_high) return 'J';
  return ' ';
}

char classify_window(float declination, float gha, const WindowBounds& bounds) {
  begin_line(line::classify_window);
  const float d = round_tenth_deg(declination);
  if (d < 0.0F) return ' ';
  return classify_rounded_window(d, round_tenth_deg(gha), bounds);
}

}  // namespace moontrack
