// SPDX-License-Identifier: GPL-3.0-or-later
// The one grammar of numbers in option values: what it reads and what it
// refuses.
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace moontrack {
namespace {

// Runs tables of texts through number_of_text, which answers with an optional: an accepted text
// must yield its value, a refused one an empty optional. The last test holds
// unsigned_number_of_text to the same notation without a leading sign.
TEST(NumberText, reads_decimals_with_an_optional_exponent) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12.0},        {"-3.5", -3.5},       {"+0.25", 0.25},   {".5", 0.5},
      {"7.", 7.0},         {"1e3", 1000.0},      {"1E3", 1000.0},   {"2.5e-1", 0.25},
      {"-4.5E+2", -450.0}, {"0.000001", 1e-6},   {"1e0", 1.0},      {"-0", 0.0},
      {"00012.50", 12.5},  {"1e308", 1e308},     {"12345678901234567890123456789012", 1.2345678901234568e31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = number_of_text(c.text);
    // An empty optional must not be dereferenced below, so a refusal here ends the whole test, not
    // just this row.
    ASSERT_TRUE(v.has_value());
    EXPECT_DOUBLE_EQ(*v, c.value);
  }
}

TEST(NumberText, refuses_everything_else) {
  // A magnitude no double can hold is refused in both directions: 1e400 does not become infinity,
  // nor 1e-400 zero. The length limit falls between the 32 digits read above and the 33 here.
  const char* const cases[] = {
      "",     "+",     "-",     ".",     "e3",      "1e",    "1e+",   "1e-", "1.2.3", "1e3.5",
      "1e3e", "--1",   "+-1",   " 1",    "1 ",      "1 e3",  "1,5",   "1_000", "0x10", "0x1p3",
      "inf",  "-inf",  "nan",   "Infinity", "1e400", "-1e400", "1e-400", "1d3",  "1e3x",
      "123456789012345678901234567890123",  // 33 characters
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(number_of_text(text).has_value());
  }
  // The explicit length keeps the NUL inside the string; a plain literal would end there and pass
  // as "1".
  EXPECT_FALSE(number_of_text(std::string("1\0", 2)).has_value());
}

TEST(NumberText, the_unsigned_form_refuses_a_sign) {
  EXPECT_EQ(unsigned_number_of_text("1.5e1"), 15.0);
  EXPECT_FALSE(unsigned_number_of_text("+1").has_value());
  EXPECT_FALSE(unsigned_number_of_text("-1").has_value());
}

}  // namespace
}  // namespace moontrack
