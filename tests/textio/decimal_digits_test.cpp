// SPDX-License-Identifier: GPL-3.0-or-later
#include "textio/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "numeric/checked_arith.h"
#include "numeric/run_failure.h"

namespace moontrack {
namespace {

// The exact expansion as the C library prints it: with 120 digits after the
// point every float is printed exactly, so trailing zeros can be cut.
DecimalDigits library_expansion(float value) {
  // One digit, the point, 120 digits and an exponent such as e-45 take 126 characters and the
  // closing NUL. The sign is dropped first, so the digits describe the magnitude.
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.120e", std::fabs(static_cast<double>(value)));
  std::string text = buffer;
  const std::size_t e_at = text.find('e');
  const int first_power = std::atoi(text.c_str() + e_at + 1);
  std::string digits = text.substr(0, 1) + text.substr(2, e_at - 2);
  const std::size_t last = digits.find_last_not_of('0');
  // Zero prints as nothing but zeros. It is expected as a default DecimalDigits, and the sweep
  // below meets this case at bits 0.
  if (last == std::string::npos) return DecimalDigits{};
  digits.resize(last + 1);
  // The printed exponent belongs to the first digit, while `power` belongs to the last. 1982
  // prints as 1.982e+03, so 3 - 4 + 1 = 0; 2400 keeps "24" and gets 3 - 2 + 1 = 2.
  return DecimalDigits{digits, first_power - static_cast<int>(digits.size()) + 1};
}

TEST(DecimalDigits, exact_expansion_agrees_with_the_c_library_across_the_float_range) {
  // A stride through every exponent and many mantissas, plus the extremes.
  std::uint32_t patterns[] = {0x00000001U, 0x00000002U, 0x007FFFFFU, 0x00800000U,
                              0x3F800000U, 0x4B7FFFFFU, 0x4B800000U, 0x7F7FFFFFU};
  // An ASSERT inside the lambda leaves only the lambda, so the loops go on to the next pattern
  // after a mismatch.
  auto check = [](std::uint32_t bits) {
    const auto value = std::bit_cast<float>(bits);
    const DecimalDigits want = library_expansion(value);
    const DecimalDigits got = exact_decimal(value);
    ASSERT_EQ(got.digits, want.digits) << "bits " << std::hex << bits;
    ASSERT_EQ(got.power, want.power) << "bits " << std::hex << bits;
  };
  for (std::uint32_t bits : patterns) check(bits);
  // The bound is the pattern of infinity, so each value is finite. Each exponent spans 2^23
  // patterns and gets about 209 of them, and the odd stride keeps the low mantissa bits changing.
  for (std::uint32_t bits = 0; bits < 0x7F800000U; bits += 40009U) check(bits);
}

TEST(DecimalDigits, zero_of_either_sign_is_the_single_digit_zero) {
  for (float zero : {0.0F, -0.0F}) {
    const DecimalDigits d = decimal_digits_16(zero);
    EXPECT_EQ(d.digits, "0");
    EXPECT_EQ(d.power, 0);
    EXPECT_TRUE(is_zero(d));
  }
}

TEST(DecimalDigits, sixteen_digits_round_to_nearest_and_an_exact_tie_away_from_zero) {
  struct Case {
    const char* name;
    float value;
    const char* digits;
    int power;
  };
  // The value is `digits` times 10 to `power`. 2^-24 has the 17 digits 59604644775390625 at power
  // -24; dropping the final 5 raises the last kept digit and the power to -23. Rounding a tie to
  // even would have left ...062.
  const Case cases[] = {
      // 0.3333333432674407958984375: the 17th digit 9 rounds up.
      {"a third", store(divide(1.0L, 3.0L)), "3333333432674408", -16},
      // 47.09999847412109375: the 17th digit 3 rounds down.
      {"47.1", 47.1F, "4709999847412109", -14},
      // 2^-24 = 5.9604644775390625E-08, exactly halfway at the 17th digit.
      {"2^-24", 0x1p-24F, "5960464477539063", -23},
      {"-2^-24 rounds its magnitude", -0x1p-24F, "5960464477539063", -23},
      // Short exact values keep their own digits; trailing zeros become power.
      {"1982", 1982.0F, "1982", 0},
      {"2400", 2400.0F, "24", 2},
      {"0.25", 0.25F, "25", -2},
      {"largest float", std::numeric_limits<float>::max(), "3402823466385289", 23},
  };
  for (const Case& c : cases) {
    const DecimalDigits d = decimal_digits_16(c.value);
    EXPECT_EQ(d.digits, c.digits) << c.name;
    EXPECT_EQ(d.power, c.power) << c.name;
  }
}

TEST(DecimalDigits, half_up_rounding_carries_through_nines_and_handles_short_keeps) {
  struct Case {
    const char* name;
    DecimalDigits in;
    int keep;
    const char* digits;
    int power;
  };
  // `keep` counts digits from the left. In 9995 the fourth digit lifts 999 to 1000 at power 1, and
  // its three zeros move into the power: "1" at 4. Keeping none still rounds at the place before
  // the first digit, so 0.05 becomes 0.1 while 0.049 becomes 0. With -1 that place is one further
  // left, where even a 9 is below half.
  const Case cases[] = {
      {"below half drops", {"12345", -2}, 3, "123", 0},
      {"half rounds up", {"12355", -2}, 3, "124", 0},
      {"nines carry to a new digit", {"9995", 0}, 3, "1", 4},
      {"inner nines carry", {"1299", -4}, 3, "13", -2},
      {"trailing zeros after rounding are dropped", {"1204", 0}, 3, "12", 2},
      {"keep zero, first digit 5", {"5", -2}, 0, "1", -1},
      {"keep zero, first digit 4", {"49", -3}, 0, "0", 0},
      {"negative keep is zero", {"9", -3}, -1, "0", 0},
      {"keep beyond the digits is unchanged", {"123", -1}, 5, "123", -1},
  };
  for (const Case& c : cases) {
    const DecimalDigits d = round_half_up(c.in, c.keep);
    EXPECT_EQ(d.digits, c.digits) << c.name;
    EXPECT_EQ(d.power, c.power) << c.name;
  }
}

TEST(DecimalDigits, infinity_and_nan_raise_overflow) {
  for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    try {
      (void)exact_decimal(bad);
      // Reached only when exact_decimal returns normally; the handler below then has nothing to
      // catch and this is what fails the test.
      ADD_FAILURE() << "no failure for " << bad;
    } catch (const RunFailure& f) {
      EXPECT_EQ(f.message, FailureMessage::overflow);
    }
  }
}

}  // namespace
}  // namespace moontrack
