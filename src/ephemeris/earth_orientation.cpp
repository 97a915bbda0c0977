// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/earth_orientation.h"

#include "ephemeris/erfa_calls.h"

namespace moontrack {

// Keeps the offset for later instants, then has c2i_, zeroed first, filled in place for the epoch.
EarthOrientation::EarthOrientation(double unix_seconds, double dut1_seconds)
    : dut1_s_(dut1_seconds), c2i_{} {
  celestial_to_intermediate(erfa_times(unix_seconds, dut1_seconds), c2i_);
}

}  // namespace moontrack
