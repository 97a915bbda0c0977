// SPDX-License-Identifier: GPL-3.0-or-later
// The fast sine, cosine, arctangent and floor against the C library's: a
// result may differ from the library's in the last bit of the extended
// value, but never in what a formula stores from it.
#include "numeric/extended_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "numeric/checked_arith.h"
#include "numeric/program_line.h"

namespace moontrack {
namespace {

#if !MOONTRACK_EXT_IS_SOFT
// With the hardware type: the x87 way against the library way. (The
// software type's trigonometry has its own tests, soft_extended_test.cpp.)

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(ext a, ext b) { return a == b && std::signbit(a) == std::signbit(b); }

// What a formula stores from a trig value: the value itself and two typical
// products, rounded once.
void expect_same_stored(ext fast, ext reference, const char* what, ext x) {
  for (const ext factor : {1.0L, ext{0.917463F}, ext{0.017453279F} * ext{6.289F}}) {
    ASSERT_TRUE(same_bits(store(fast * factor), store(reference * factor)))
        << what << "(" << static_cast<double>(x) << ") x " << static_cast<double>(factor)
        << ": " << static_cast<double>(fast) << " against " << static_cast<double>(reference);
  }
}

void expect_same_stored_sin_cos(ext x) {
  const SinCos fast = trig::sin_cos_of(x);
  expect_same_stored(fast.sin, std::sin(x), "sin", x);
  expect_same_stored(fast.cos, std::cos(x), "cos", x);
}

TEST(ExtendedTrig, stores_what_the_library_gives_at_the_edges_of_the_reduction) {
  constexpr ext half_pi = 1.5707963267948966192313216916397514L;
  const ext cases[] = {
      0.0L, -0.0L, 1e-30L, -1e-30L, 1e-10L, 0.5L,
      // either side of pi/4, where the reduction starts
      0x1.921fb54442d18469p-1L, 0x1.921fb54442d1846ap-1L, 0.7853981F, 0.7853982F,
      // next to multiples of pi/2, where the reduced argument is tiny
      half_pi, -half_pi, 2 * half_pi, 3 * half_pi, 4 * half_pi, -4 * half_pi,
      3.1415927F, 3.1415925F, 6.2831855F, 6.28318F, 4.712389F, 9.424778F, 12.566371F,
      // around the limit of the own reduction, and beyond it to the library
      63.999996F, 64.0L, 64.000008F, 100.0L, 12345.678L, 2147483648.0L, -2147483648.0L,
  };
  for (const ext x : cases) expect_same_stored_sin_cos(x);
}

TEST(ExtendedTrig, stores_what_the_library_gives_over_the_arguments_the_chain_meets) {
  // Floats and sums of floats up to a few turns, as the series and the hour
  // term form them.
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<float> angle(-13.0F, 13.0F);
  for (int i = 0; i < 200000; ++i) {
    const ext x = (i % 2 == 0) ? ext{angle(random)} : ext{angle(random)} - 2 * ext{angle(random)};
    expect_same_stored_sin_cos(x);
  }
}

TEST(ExtendedTrig, arctangent_is_the_library_s_to_the_last_bit) {
  const ext cases[] = {0.0L, -0.0L, 1e-30L, 0.5L, 1.0L, -1.0L, 3.0e10L, -7.25L,
                       std::numeric_limits<ext>::infinity()};
  for (const ext x : cases) {
    EXPECT_TRUE(same_bits(trig::atan_of(x), std::atan(x))) << static_cast<double>(x);
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> quotient(-50.0, 50.0);
  for (int i = 0; i < 100000; ++i) {
    const ext x = quotient(random);
    ASSERT_TRUE(same_bits(trig::atan_of(x), std::atan(x))) << static_cast<double>(x);
  }
}

TEST(ExtendedTrig, floor_is_the_library_s_for_every_kind_of_value) {
  const ext inf = std::numeric_limits<ext>::infinity();
  const ext cases[] = {0.0L, -0.0L, 0.3L, -0.3L, 0.7L, -0.7L, 1.0L, -1.0L, 2.5L, -2.5L, 3.5L,
                       -3.5L, 1e-30L, -1e-30L, 0.99999999999999999L, -1.0000000000000001L,
                       4611686018427387903.5L, -4611686018427387903.5L, 0x1p62L, -0x1p62L,
                       0x1p63L, 1e30L, -1e30L, inf, -inf, 30147.5L, -0.065709822L};
  for (const ext x : cases) {
    EXPECT_TRUE(same_bits(floor_of(x), std::floor(x))) << static_cast<double>(x);
  }
  EXPECT_TRUE(std::isnan(floor_of(std::numeric_limits<ext>::quiet_NaN())));
}

#endif

ext quiet_nan() {
#if MOONTRACK_EXT_IS_SOFT
  return SoftExt::default_nan();
#else
  return std::numeric_limits<ext>::quiet_NaN();
#endif
}

TEST(ExtendedTrig, an_argument_beyond_the_limit_fails_where_its_values_are_used) {
  const SinCos far = sine_cosine(2147483649.0L);
  EXPECT_FALSE(far.in_range);
  EXPECT_TRUE(sine_cosine(2147483648.0L).in_range);
  begin_line(4321);
  try {
    (void)checked(far);
    ADD_FAILURE() << "no failure raised";
  } catch (const RunFailure& f) {
    EXPECT_EQ(f.message, FailureMessage::illegal_function_call);
    EXPECT_EQ(f.line, 4321);
  }
  EXPECT_FALSE(sine_cosine(quiet_nan()).in_range);
}

}  // namespace
}  // namespace moontrack
