// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/terrestrial_matrix.h"

namespace moontrack {

// Builds an instant's celestial-to-terrestrial rotation from the orientation's stored matrix and
// UT1 offset, and applies such a matrix to a vector.
void terrestrial_matrix(double unix_seconds, const EarthOrientation& earth, double rc2t[3][3]) {
  celestial_to_terrestrial(earth.c2i_, erfa_times(unix_seconds, earth.dut1_s_), rc2t);
}

// out must not be p: later rows still read p[0] after out[0] is written.
void rotate_vector(const double r[3][3], const double p[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2];
}

}  // namespace moontrack
