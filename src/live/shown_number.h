// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the screen and the lines show them, written with the standard
// library's shortest-path conversions instead of the C library's formatted
// output, which costs more than the rest of an update together. Each gives
// the same characters as the printf conversion named beside it.
#pragma once

#include <string>

namespace moontrack {

// Given: a value and a count of decimals (0 to 17). Returns: the value
// rounded to them, as "%.*f" writes it.
std::string fixed_text(double v, int decimals);

// As fixed_text with a sign always, as "%+.*f".
std::string signed_fixed_text(double v, int decimals);

// Given: a value. Returns: six significant digits, as "%g".
std::string general_text(double v);

// Given: a whole number and a width. Returns: the number padded with
// zeros to the width (a minus sign counted in it), as "%0*ld".
std::string zero_padded(long v, int width);

// Appends zero_padded(v, width) to `out`.
void append_zero_padded(std::string& out, long v, int width);

}  // namespace moontrack
