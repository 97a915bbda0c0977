// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's colours. They are chosen to stay apart when printed in grey:
// the two shades of the home station's Moon (grey 0.94 and 0.86) are
// lighter than any bar and one step apart, the DX colours alternate dark
// and middling, and the bars are outlined.
#pragma once

#include "chart/chart_scene.h"

namespace moontrack::chart::palette {

inline constexpr Colour white{1.0, 1.0, 1.0};
inline constexpr Colour ink{0.0, 0.0, 0.0};
inline constexpr Colour outline{0.13, 0.13, 0.13};
inline constexpr Colour moon_up{0.92, 0.94, 0.98};    // #ebf0fa
inline constexpr Colour home_up{0.81, 0.86, 0.93};    // #cfdbed
inline constexpr Colour hour_line{0.78, 0.78, 0.78};
inline constexpr Colour six_hour_line{0.50, 0.50, 0.50};
inline constexpr Colour outside_hatch{0.62, 0.62, 0.62};
inline constexpr Colour sun_near{0.95, 0.71, 0.0};    // #f2b500

// Relative luminance (Rec. 709 weights on the components as given): what
// decides whether words on a colour are written white or black.
double lightness(const Colour& c);

}  // namespace moontrack::chart::palette
