// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "numeric/checked_arith.h"
#include "textio/print_line.h"

namespace moontrack {
namespace {

// Pins the text free_format_text gives for a float. Tables of worked values run through
// check_free_format, and a sweep over the float range checks what holds for each text: its length,
// its sign, its digits and the value it reads back to. Texts are compared whole, so the space or
// minus sign in front and the space behind count as much as the digits.
struct Case {
  const char* name;
  float value;
  const char* text;
};

// Takes a pointer range because the tables differ in length; `end` is one past the last case. A
// mismatch is reported under its name and the rest of the table still runs.
void check_free_format(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(free_format_text(c->value), c->text) << c->name;
  }
}

TEST(FreeFormat, worked_values_of_plain_and_exponent_notation) {
  // Notation depends on the room the digits need. .0012345 ends at the seventh decimal and stays
  // plain, while 0.00123456 would need an eighth and gets an exponent. 10000005 is cut after
  // 1000000, and the dropped 5 lifts it to 1.000001E+07.
  const Case cases[] = {
      {"33", 33.0F, " 33 "},
      {"47.1", 47.1F, " 47.1 "},
      {"5.95", 5.95F, " 5.95 "},
      {"1982", 1982.0F, " 1982 "},
      {"zero", 0.0F, " 0 "},
      {"-3", -3.0F, "-3 "},
      {"0.5 has no zero before the point", 0.5F, " .5 "},
      {"-0.25", -0.25F, "-.25 "},
      {"2/3 cut to seven digits", store(divide(2.0L, 3.0L)), " .6666667 "},
      {"seven integer digits stay plain", 1234567.0F, " 1234567 "},
      {"eight integer digits", 10000000.0F, " 1E+07 "},
      {"12345678", 12345678.0F, " 1.234568E+07 "},
      {"10000005 rounds half up", 10000005.0F, " 1.000001E+07 "},
      {"0.0012345", 0.0012345F, " .0012345 "},
      {"0.00123456", 0.00123456F, " 1.23456E-03 "},
      {"1E-08 carries through seven nines", 0.00000001F, " 1E-08 "},
  };
  check_free_format(std::begin(cases), std::end(cases));
}

TEST(FreeFormat, the_plain_range_ends_at_the_seventh_decimal_and_seventh_integer_digit) {
  // Below one, the place of the last digit decides, not the size: 1E-07 is plain, yet the larger
  // 1.2E-07 is not, because its 2 stands at 10^-8.
  const Case cases[] = {
      {"last digit at 10^-7", 0.0000001F, " .0000001 "},
      {"1.2E-06 still plain", 0.0000012F, " .0000012 "},
      {"1.2E-05", 0.000012F, " .000012 "},
      {"last digit at 10^-8", 0.00000012F, " 1.2E-07 "},
      {"negative below the range", -0.00000012F, "-1.2E-07 "},
      {"1.5E-07 rounds to two digits", 0.00000015F, " 1.5E-07 "},
      {"seven digits at 10^-12", 0.000001234567F, " 1.234567E-06 "},
      {"one million", 1000000.0F, " 1000000 "},
      {"-999999.875 rounds to 999999.9", -999999.9F, "-999999.9 "},
      {"99999.9921875", 99999.99F, " 99999.99 "},
      // 99999997952 carries through seven nines to one digit.
      {"1E+11", 1e11F, " 1E+11 "},
      {"123456792", 123456789.0F, " 1.234568E+08 "},
      {"2^24", 16777216.0F, " 1.677722E+07 "},
      {"largest float", std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {"smallest subnormal", std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {"negative smallest normal", -std::numeric_limits<float>::min(), "-1.175494E-38 "},
  };
  check_free_format(std::begin(cases), std::end(cases));
}

TEST(FreeFormat, the_cut_to_seven_digits_rounds_the_magnitude_half_up) {
  // Floats of this size are 0.125 apart, so these halves and quarters are exact and the ties are
  // real ones. 1234568.5 separates the rules: half to even would give 1234568.
  const Case cases[] = {
      {"1234567.5", 1234567.5F, " 1234568 "},
      {"1234568.5 (not to even)", 1234568.5F, " 1234569 "},
      {"-1234567.5 away from zero", -1234567.5F, "-1234568 "},
      {"1234567.25 down", 1234567.25F, " 1234567 "},
  };
  check_free_format(std::begin(cases), std::end(cases));
}

TEST(FreeFormat, a_negative_zero_is_written_as_zero) {
  EXPECT_EQ(free_format_text(-0.0F), " 0 ");
}

// Significant digits in the body of a free-format text (the exponent aside).
int significant_digits(const std::string& body) {
  const std::string mantissa = body.substr(0, body.find('E'));
  int count = 0;
  bool started = false;
  for (char c : mantissa) {
    if (c >= '1' && c <= '9') started = true;
    if (started && c >= '0' && c <= '9') ++count;
  }
  return count;
}

TEST(FreeFormat, every_float_gives_a_short_text_that_reads_back_to_its_value) {
  for (std::uint32_t bits = 0; bits < 0x7F800000U; bits += 30011U) {
    for (std::uint32_t sign : {0U, 0x80000000U}) {
      const auto value = std::bit_cast<float>(bits | sign);
      const std::string text = free_format_text(value);
      ASSERT_GE(text.size(), 3U) << value;
      // The longest form is a sign, eight characters such as 1.234568, four of exponent and the
      // closing space: 14. The shortest, " 0 ", has 3.
      ASSERT_LE(text.size(), 14U) << value;
      // Negative zero is not less than 0, so it is expected with a space here too.
      ASSERT_EQ(text.front(), value < 0.0F ? '-' : ' ') << text;
      ASSERT_EQ(text.back(), ' ') << text;
      // The sign goes with the first character, so the text is read back as a magnitude and
      // compared with one.
      const std::string body = text.substr(1, text.size() - 2);
      ASSERT_LE(significant_digits(body), 7) << text;
      ASSERT_NE(body.substr(0, 2), "0.") << text;

      char* end = nullptr;
      const double back = std::strtod(body.c_str(), &end);
      ASSERT_EQ(*end, '\0') << text;
      const double want = std::fabs(static_cast<double>(value));
      // Half a unit of the seventh digit is at most 5E-7 of the value, reached near a leading
      // 1.000000; the small excess leaves room for rounding in double. For zero the limit is 0, so
      // it must read back exactly.
      ASSERT_LE(std::fabs(back - want), 5.000001e-7 * want) << text << " for " << want;
    }
  }
}

}  // namespace
}  // namespace moontrack
