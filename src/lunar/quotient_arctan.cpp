// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/quotient_arctan.h"

#include "numeric/checked_arith.h"

namespace moontrack {

// The quotient loses the separate signs of its parts, so resolve_quadrant needs cos_part again.
float quotient_arctan(float sin_part, float cos_part) {
  return store(arctan(divide(sin_part, cos_part)));
}

}  // namespace moontrack
