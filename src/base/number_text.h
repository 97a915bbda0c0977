// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a number is written in an option's value, on the command line
// and in the configuration file alike, so that a value that one option
// takes is never refused by another.
#pragma once

#include <optional>
#include <string_view>

namespace moontrack {

// The longest number text read (characters).
inline constexpr std::size_t number_text_max = 32;

// Given: text, such as an option's value or one field of it.
// Returns: the number it writes, or nothing when it writes none.
// Notes:
//  1. The grammar: an optional sign (+ or -), digits with at most one
//     decimal point and at least one digit ("12", "-3.5", "+.5", "7."), then
//     optionally an exponent: e or E, an optional sign, and digits
//     ("1e3", "2.5E-1").
//  2. Nothing else: no blanks, no thousands separator, no hexadecimal, no
//     "inf" or "nan"; at most number_text_max characters; a number beyond
//     the range of a double (1e400, 1e-400) is refused, not rounded.
std::optional<double> number_of_text(std::string_view text);

// Given: text. Returns: the number of number_of_text's grammar without a
// sign, or nothing.
std::optional<double> unsigned_number_of_text(std::string_view text);

}  // namespace moontrack
