// SPDX-License-Identifier: GPL-3.0-or-later
// The software x87 extended type: worked cases of every operation's
// rounding and special values on every target; on x86, bit for bit against
// the hardware over random operands; its trigonometry against binary128
// values rounded once to the 64-bit significand.
#include "numeric/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "numeric/soft_trig.h"

#if __LDBL_MANT_DIG__ == 64 && defined(__GNUC__) && !defined(__clang__)
// Clang defines __GNUC__ too, so it has to be excluded by name; quadmath.h comes with GCC. The
// 64-bit mantissa test picks targets whose long double is the x87 format itself.
#define MOONTRACK_TEST_HARDWARE_X87 1
#include <quadmath.h>
#else
#define MOONTRACK_TEST_HARDWARE_X87 0
#endif

namespace moontrack {
namespace {

// The value is significand x 2^(biased - 0x3fff - 63), with the leading bit stored explicitly
// rather than implied. For example, 0x3ffd with the top two bits set is 1.5 x 2^-2 = 0.375. A
// biased exponent of 0 has the scale of 1, so bits(false, 0, 1) is 2^-16445.
constexpr SoftExt bits(bool negative, unsigned biased, std::uint64_t significand) {
  return SoftExt::from_bits(negative, biased, significand);
}

// The explicit integer bit: set in normal numbers, clear in zeros and denormals. On its own it is
// a significand of exactly 1.0.
constexpr std::uint64_t top = 1ULL << 63;
constexpr std::uint64_t all_ones = ~0ULL;
const SoftExt one = bits(false, 0x3fff, top);
// 0x7ffe is the highest finite exponent, since 0x7fff is kept for infinities and NaNs.
const SoftExt largest = bits(false, 0x7ffe, all_ones);
const SoftExt inf = SoftExt::infinity(false);
const SoftExt nan = SoftExt::default_nan();

// Same value and sign; any NaN matches any NaN.
::testing::AssertionResult same(SoftExt got, SoftExt want) {
  // Compares the stored fields instead of using ==, which would accept -0 for +0 and reject a NaN
  // that was expected.
  if ((got.is_nan() && want.is_nan()) ||
      (got.significand == want.significand && got.sign_exponent == want.sign_exponent)) {
    return ::testing::AssertionSuccess();
  }
  char text[96];
  std::snprintf(text, sizeof text, "got %04x:%016llx, want %04x:%016llx", got.sign_exponent,
                static_cast<unsigned long long>(got.significand), want.sign_exponent,
                static_cast<unsigned long long>(want.significand));
  return ::testing::AssertionFailure() << text;
}

// Both sides are already computed when a table row is built. Results of another type, such as
// float, are widened back to SoftExt, which is exact, so that one comparison serves all the rows.
struct OperationCase {
  const char* name;
  SoftExt got;
  SoftExt want;
};

TEST(SoftExtended, rounds_each_operation_to_nearest_with_ties_to_even) {
  // The ulp of 1 is 2^-63, so adding 2^-64 (exponent 0x3fbf) is a tie; just below 1 the ulp
  // halves, which makes 2^-65 the tie there. For the product, (2^64 - 1)^2 = 2^128 - 2^65 + 1: the
  // high 64 bits are 2^64 - 2 and the low half is only 1, so it rounds down to all_ones - 1.
  const OperationCase cases[] = {
      {"1 + 2^-64 is a tie: stays on the even 1", one + bits(false, 0x3fbf, top), one},
      {"(1 + 2^-63) + 2^-64 is a tie: goes up to the even neighbour",
       bits(false, 0x3fff, top + 1) + bits(false, 0x3fbf, top), bits(false, 0x3fff, top + 2)},
      {"1 + 2^-64 + a little more goes up", one + bits(false, 0x3fbf, top + 1), bits(false, 0x3fff, top + 1)},
      {"1 - 2^-65 is a tie below one: the even one", one - bits(false, 0x3fbe, top), one},
      {"1 - 2^-64 is exact", one - bits(false, 0x3fbf, top), bits(false, 0x3ffe, all_ones)},
      {"far apart: the smaller only rounds", one + bits(false, 0x3000, top), one},
      {"far apart below: one ulp less only past the tie", one - bits(false, 0x3000, top), one},
      {"1 / 3", one / SoftExt(3), bits(false, 0x3ffd, 0xaaaaaaaaaaaaaaab)},
      {"2 / 3", SoftExt(2) / SoftExt(3), bits(false, 0x3ffe, 0xaaaaaaaaaaaaaaab)},
      {"(2^64 - 1) x (2^64 - 1)", SoftExt(all_ones) * SoftExt(all_ones), bits(false, 0x407e, all_ones - 1)},
      {"sqrt 2", soft_sqrt(SoftExt(2)), bits(false, 0x3fff, 0xb504f333f9de6484)},
      {"sqrt 9", soft_sqrt(SoftExt(9)), SoftExt(3)},
      {"sqrt of 2^-16445 (the smallest denormal)", soft_sqrt(bits(false, 0, 1)), bits(false, 0x3fff - 8223, 0xb504f333f9de6484)},
      {"float 1 + 2^-24 to float is a tie", SoftExt(static_cast<float>(one + bits(false, 0x3fe7, top))), one},
      {"float 1 + 3 x 2^-24 to float goes up",
       SoftExt(static_cast<float>(one + bits(false, 0x3fe7, top) + bits(false, 0x3fe8, top))),
       SoftExt(1.0F + 0x1p-22F)},
      {"2^-150 to float is a tie: zero", SoftExt(static_cast<float>(bits(false, 0x3fff - 150, top))), SoftExt(0.0F)},
      {"1.5 x 2^-150 to float: the smallest subnormal",
       SoftExt(static_cast<float>(bits(false, 0x3fff - 150, top | (top >> 1)))), SoftExt(0x1p-149F)},
      {"2^-1074 x 3/4 to double: the smallest subnormal",
       SoftExt(static_cast<double>(bits(false, 0x3fff - 1075, top | (top >> 1)))), SoftExt(0x1p-1074)},
      {"from an integer", SoftExt(-9007199254740993LL), bits(true, 0x3fff + 53, top + (1ULL << 10))},
      {"from the most negative 64-bit integer", SoftExt(INT64_MIN), bits(true, 0x3fff + 63, top)},
      {"from an exact long double literal", SoftExt(0.375L), bits(false, 0x3ffd, top | (top >> 1))},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(c.got, c.want)) << c.name;
}

TEST(SoftExtended, gives_the_x87_special_values) {
  const SoftExt zero{};
  // Made by negation because a subtraction would not do: x - x gives +0 in this rounding mode, as
  // the first row below checks.
  const SoftExt minus_zero = -zero;
  const SoftExt smallest_normal = bits(false, 1, top);
  // Several rows cross from one number class to another. The largest denormal plus the smallest
  // carries into the integer bit and so becomes exponent 1. For 5 x 2^-16445 times 2^64, 5 is 1.25
  // x 2^2, hence the + 2 in the exponent and the significand 5 << 61. The floor row with all_ones
  // at exponent 62 is -(2^63 - 0.5), whose floor -2^63 needs the next exponent.
  const OperationCase cases[] = {
      {"x - x is +0", SoftExt(5) - SoftExt(5), zero},
      {"-0 + -0 is -0", minus_zero + minus_zero, minus_zero},
      {"+0 + -0 is +0", zero + minus_zero, zero},
      {"-0 x 5 is -0", minus_zero * SoftExt(5), minus_zero},
      {"inf - inf is NaN", inf - inf, nan},
      {"inf x 0 is NaN", inf * zero, nan},
      {"0 / 0 is NaN", zero / zero, nan},
      {"1 / 0 is inf", one / zero, inf},
      {"1 / -0 is -inf", one / minus_zero, -inf},
      {"1 / inf is 0", one / inf, zero},
      {"NaN propagates", nan + one, nan},
      {"the largest x 2 overflows", largest * SoftExt(2), inf},
      {"the largest + half an ulp is a tie on an odd significand: overflows",
       largest + bits(false, 0x7ffe - 64, top), inf},
      {"the smallest normal / 2 is a denormal", smallest_normal / SoftExt(2), bits(false, 0, top >> 1)},
      {"the smallest denormal / 2 is a tie: zero", bits(false, 0, 1) / SoftExt(2), zero},
      {"3 x the smallest denormal / 2 is a tie: 2", bits(false, 0, 3) / SoftExt(2), bits(false, 0, 2)},
      {"a denormal times 2^64 is normal again", bits(false, 0, 5) * bits(false, 0x3fff + 64, top),
       bits(false, 0x3fff - 16382 - 63 + 64 + 2, 5ULL << 61)},
      {"the largest denormal + the smallest is the smallest normal",
       bits(false, 0, top - 1) + bits(false, 0, 1), smallest_normal},
      {"sqrt -0 is -0", soft_sqrt(minus_zero), minus_zero},
      {"sqrt -1 is NaN", soft_sqrt(SoftExt(-1)), nan},
      {"sqrt inf is inf", soft_sqrt(inf), inf},
      {"floor -0.5 is -1", soft_floor(SoftExt(-0.5)), SoftExt(-1)},
      {"floor -0 is -0", soft_floor(minus_zero), minus_zero},
      {"floor of a negative denormal is -1", soft_floor(bits(true, 0, 7)), SoftExt(-1)},
      {"floor of a positive denormal is +0", soft_floor(bits(false, 0, 7)), zero},
      {"floor -(2^63 - 0.5) carries into the next binade", soft_floor(bits(true, 0x3fff + 62, all_ones)),
       bits(true, 0x3fff + 63, top)},
      {"floor 30147.5", soft_floor(SoftExt(30147.5)), SoftExt(30147)},
      {"nearest 2.5 is 2", soft_nearest(SoftExt(2.5)), SoftExt(2)},
      {"nearest -3.5 is -4", soft_nearest(SoftExt(-3.5)), SoftExt(-4)},
      {"nearest 0.5 is 0", soft_nearest(SoftExt(0.5)), zero},
      {"nearest -0.5 is -0", soft_nearest(SoftExt(-0.5)), minus_zero},
      {"nearest -0.75 is -1", soft_nearest(SoftExt(-0.75)), SoftExt(-1)},
      {"float inf", SoftExt(static_cast<float>(largest)), inf},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(c.got, c.want)) << c.name;

  // NaN is unordered: only != may hold, even against itself. same() cannot check this, as it
  // treats two NaNs as a match.
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan < one || nan <= one || nan > one || nan >= one);
  // The two zeros compare equal and neither is less than the other, although their sign bits
  // differ.
  EXPECT_TRUE(minus_zero == zero);
  EXPECT_FALSE(minus_zero < zero);
  EXPECT_TRUE(-inf < -largest && largest < inf && bits(true, 0, 1) < zero);
  // The lower edge of the type: the magnitude 32768 does not fit a positive int16, only its
  // negative does.
  EXPECT_EQ(static_cast<std::int16_t>(SoftExt(-32768)), -32768);
  // The integer conversion cuts toward zero, where soft_floor would give -8.
  EXPECT_EQ(static_cast<long>(SoftExt(-7.9)), -7);
  // Checked by signbit, because -0.0F == 0.0F would hide a lost sign.
  EXPECT_TRUE(std::signbit(static_cast<float>(minus_zero)));
  EXPECT_TRUE(std::isnan(static_cast<float>(nan)));
}

// sin, cos and atan of x: binary128 values rounded once to 64 bits.
struct TrigCase {
  // Only a rounded label. The argument proper is the bit pattern in x: the row named 0.78539816
  // uses the 24-bit significand 0xc90fdb, and the expected values belong to that exact number, not
  // to the decimal.
  const char* name;
  SoftExt x;
  SoftExt sin;
  SoftExt cos;
  SoftExt atan;
};

TEST(SoftExtended, sine_cosine_and_arctangent_are_correctly_rounded_at_worked_arguments) {
  // The hard rows lie next to multiples of pi/2, where the reduction cancels nearly all leading
  // bits. The 64-bit pi/2 is too large by about 0.23 of its ulp 2^-63, which is 1.85 x 2^-66, and
  // that error is the whole cosine (exponent 0x3fbd). Doubling the argument to pi doubles the
  // error, so its sine shows the same digits one exponent higher. A reduction with too few bits of
  // pi would get these digits wrong.
  const TrigCase cases[] = {
      {"1", bits(false, 0x3fff, 0x8000000000000000), bits(false, 0x3ffe, 0xd76aa47848677021), bits(false, 0x3ffe, 0x8a51407da8345c92), bits(false, 0x3ffe, 0xc90fdaa22168c235)},
      {"-0.5", bits(true, 0x3ffe, 0x8000000000000000), bits(true, 0x3ffd, 0xf57743a2582f7f44), bits(false, 0x3ffe, 0xe0a94032dbea7cee), bits(true, 0x3ffd, 0xed63382b0dda7b45)},
      {"full_turn/2", bits(false, 0x4000, 0xc90fd00000000000), bits(false, 0x3fec, 0xaa22168c2283eaf7), bits(true, 0x3ffe, 0xfffffffffc7775ac), bits(false, 0x3fff, 0xa19dc3243810a035)},
      {"pi/2 (64 bits)", bits(false, 0x3fff, 0xc90fdaa22168c235), bits(false, 0x3fff, 0x8000000000000000), bits(true, 0x3fbd, 0xece675d1fc8f8cbb), bits(false, 0x3fff, 0x807f4c3f6817f9bd)},
      {"pi (64 bits)", bits(false, 0x4000, 0xc90fdaa22168c235), bits(true, 0x3fbe, 0xece675d1fc8f8cbb), bits(true, 0x3fff, 0x8000000000000000), bits(false, 0x3fff, 0xa19dc51916ee9519)},
      {"100", bits(false, 0x4005, 0xc800000000000000), bits(true, 0x3ffe, 0x81a12dbc626dc038), bits(false, 0x3ffe, 0xdcc0edfb32fefb20), bits(false, 0x3fff, 0xc7c82f596f790c5f)},
      {"12345.678", bits(false, 0x400c, 0xc0e6b60000000000), bits(true, 0x3ffe, 0xb44b0879c34062c1), bits(false, 0x3ffe, 0xb5be1fbeb42eaf95), bits(false, 0x3fff, 0xc90d3327eff8db78)},
      {"2^31", bits(false, 0x401e, 0x8000000000000000), bits(true, 0x3ffe, 0xf8a7c89f4d7cc236), bits(false, 0x3ffc, 0xf38616a898f2a4a3), bits(false, 0x3fff, 0xc90fdaa12168c235)},
      {"-2^31", bits(true, 0x401e, 0x8000000000000000), bits(false, 0x3ffe, 0xf8a7c89f4d7cc236), bits(false, 0x3ffc, 0xf38616a898f2a4a3), bits(true, 0x3fff, 0xc90fdaa12168c235)},
      {"1e-30", bits(false, 0x3f9b, 0xa2425ff75e150000), bits(false, 0x3f9b, 0xa2425ff75e150000), bits(false, 0x3fff, 0x8000000000000000), bits(false, 0x3f9b, 0xa2425ff75e150000)},
      {"0.78539816", bits(false, 0x3ffe, 0xc90fdb0000000000), bits(false, 0x3ffe, 0xb504f3765a0feebf), bits(false, 0x3ffe, 0xb504f2f199acc1f3), bits(false, 0x3ffe, 0xaa70263cf6cd49d8)},
      {"6.2831802", bits(false, 0x4001, 0xc90fd00000000000), bits(true, 0x3fed, 0xaa22168c202ac6a9), bits(false, 0x3ffe, 0xfffffffff1ddd6b0), bits(false, 0x3fff, 0xb4dc0998d8aa8e30)},
      {"355", bits(false, 0x4007, 0xb180000000000000), bits(true, 0x3fef, 0xfcde8183e8ef14ed), bits(true, 0x3ffe, 0xfffffffe0c725f3d), bits(false, 0x3fff, 0xc8b38cd06afa7213)},
      {"1e9 + 0.25", bits(false, 0x401c, 0xee6b280100000000), bits(false, 0x3ffe, 0xbc75b5a25685e636), bits(false, 0x3ffe, 0xad4277bef215be85), bits(false, 0x3fff, 0xc90fda9ffba74532)},
  };
  for (const auto& c : cases) {
    // One call yields both values, so the sine and cosine are checked from the same reduction.
    const soft_trig_detail::SoftSinCos sc = soft_trig_detail::sin_cos(c.x);
    EXPECT_TRUE(same(sc.sin, c.sin)) << "sin " << c.name;
    EXPECT_TRUE(same(sc.cos, c.cos)) << "cos " << c.name;
    EXPECT_TRUE(same(soft_trig_detail::arctan(c.x), c.atan)) << "atan " << c.name;
  }
  const SoftExt zero{};
  // Zero keeps its sign through sine and arctangent, while its cosine is exactly 1. Arctangent of
  // -inf must be -pi/2 rounded to 64 bits, the same digits as the pi/2 argument above.
  EXPECT_TRUE(same(soft_trig_detail::sin_cos(-zero).sin, -zero));
  EXPECT_TRUE(same(soft_trig_detail::sin_cos(-zero).cos, one));
  EXPECT_TRUE(same(soft_trig_detail::arctan(-zero), -zero));
  EXPECT_TRUE(same(soft_trig_detail::arctan(-inf), bits(true, 0x3fff, 0xc90fdaa22168c235)));
  EXPECT_TRUE(soft_trig_detail::arctan(nan).is_nan());
}

#if MOONTRACK_TEST_HARDWARE_X87
// Operands from every part of the format: any exponent, the denormals, near
// overflow, infinities and NaNs, zeros, and short significands (exact sums
// and products, ties).
SoftExt random_operand(std::mt19937_64& random) {
  std::uint64_t sig = random();
  unsigned biased = 0;
  // Cases 0 to 5 take one draw in sixteen each; the remaining ten go to the default, whose
  // exponents stay within 2^-65 to 2^64. Two such operands often overlap, so that sums really
  // align and round instead of returning the larger one.
  switch (random() % 16) {
    case 0: biased = static_cast<unsigned>(random() % 0x8000); break;
    case 1:
      biased = static_cast<unsigned>(random() % 80);
      // Shortens the significand so that very small denormals turn up too, not just those near the
      // normal range. It matters when the exponent came out as 0; otherwise the integer bit is put
      // back below.
      if ((random() & 1U) != 0) sig >>= random() % 64;
      break;
    case 2: biased = 0x7ffe - static_cast<unsigned>(random() % 80); break;
    case 3:
      biased = 0x7fff;
      // At exponent 0x7fff the bare integer bit means infinity. Setting bit 62 as well makes a
      // quiet NaN.
      sig = (random() & 1U) != 0 ? top : (sig | (3ULL << 62));
      break;
    case 4: sig = 0; break;
    case 5:
      // Clears up to 61 low bits, leaving as few as three significant ones, so that many sums and
      // products are exact or fall on a tie.
      sig &= ~((1ULL << (random() % 62)) - 1U);
      biased = 0x3fff + static_cast<unsigned>(random() % 200) - 100;
      break;
    default: biased = 0x3fff + static_cast<unsigned>(random() % 130) - 65; break;
  }
  // Keeps the operand canonical: the integer bit is set exactly when the exponent is not 0. The
  // x87 treats a nonzero exponent with that bit clear as an invalid operand, and exponent 0 with
  // it set as a pseudo-denormal.
  sig = biased != 0 ? (sig | top) : (sig & ~top);
  return bits((random() & 1U) != 0, biased, sig);
}

// A partner close to an ulp of `a` or its half: sums that are ties or just
// beside them.
SoftExt near_tie_partner(SoftExt a, std::mt19937_64& random) {
  // An exponent 64, 65 or 66 lower makes the partner about a half, a quarter or an eighth of an
  // ulp of a. For a = 1 that is 0x3fbf, 0x3fbe or 0x3fbd; the quarter is a tie when subtracting
  // from a power of two. Exponents up to 70 are kept as they are, because the unsigned subtraction
  // could otherwise wrap.
  const unsigned biased = a.biased() > 70 ? a.biased() - 64 - static_cast<unsigned>(random() % 3) : a.biased();
  // The low three bits give either an exact power of two, the tie itself, or a value a touch above
  // it. With exponent 0 the integer bit stays off and the partner is a tiny denormal or zero.
  return bits((random() & 1U) != 0, biased, biased != 0 ? (top | (random() % 8)) : random() % 8);
}

// The x87 layout: the hardware value of a SoftExt and back.
long double hardware(SoftExt x) { return static_cast<long double>(x); }

// __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ using quad = __float128;

// x86 is little-endian: the low half of the binary128 comes first.
SoftExt from_binary128(quad q) {
  std::uint64_t half[2] = {};
  std::memcpy(half, &q, sizeof half);
  const bool negative = (half[1] >> 63) != 0;
  const auto e = static_cast<int>((half[1] >> 48) & 0x7fffU);
  if (e == 0) return bits(negative, 0, 0);  // no subnormal results here
  // Restores the implied leading bit at bit 48 of the high half, then shifts by 15 to bring it to
  // bit 63. The high half is then the 64-bit significand and the low half holds the 49 bits left
  // over, from which round_pack rounds.
  const soft_detail::U128 sig = soft_detail::shift_left({(half[1] & 0xffffffffffffU) | (1ULL << 48), half[0]}, 15);
  return SoftExt::round_pack(negative, e - 16383, sig.hi, sig.lo);
}
#endif

TEST(SoftExtended, every_operation_is_the_x87_s_bit_for_bit_over_random_operands) {
#if !MOONTRACK_TEST_HARDWARE_X87
  GTEST_SKIP() << "the hardware comparison needs the x87";
#else
  // The fixed seed makes a build draw the same operands on each run, so a mismatch can be
  // reproduced.
  std::mt19937_64 random(20261221);
  long mismatches = 0;
  for (long i = 0; i < 1000000; ++i) {
    const SoftExt a = random_operand(random);
    const SoftExt b = i % 4 == 0 ? near_tie_partner(a, random) : random_operand(random);
    // volatile makes the compiler load the operands at run time, so that the arithmetic below is
    // done by the processor and not folded into constants.
    const volatile long double x = hardware(a);
    const volatile long double y = hardware(b);
    // The hardware side relies on the default rounding mode, nearest with ties to even; nearbyint
    // follows that mode, which makes it the counterpart of soft_nearest.
    const OperationCase results[] = {
        {"+", a + b, SoftExt(x + y)},
        {"-", a - b, SoftExt(x - y)},
        {"*", a * b, SoftExt(x * y)},
        {"/", a / b, SoftExt(x / y)},
        {"sqrt", soft_sqrt(a), SoftExt(std::sqrt(x))},
        {"floor", soft_floor(a), SoftExt(std::floor(x))},
        {"nearest", soft_nearest(a), SoftExt(std::nearbyint(x))},
        {"to float", SoftExt(static_cast<float>(a)), SoftExt(static_cast<float>(x))},
        {"to double", SoftExt(static_cast<double>(a)), SoftExt(static_cast<double>(x))},
    };
    for (const auto& r : results) {
      const auto outcome = same(r.got, r.want);
      // The counter goes up for each mismatch, but only the first ten are printed. The final check
      // on the count still fails the test when the rest were silent.
      if (!outcome && ++mismatches <= 10) {
        ADD_FAILURE() << r.name << " of " << static_cast<double>(x) << ", " << static_cast<double>(y)
                      << ": " << outcome.message();
      }
    }
    // With a NaN on either side the hardware answers false to all five comparisons, so this covers
    // unordered operands as well.
    const bool compared = (a < b) == (x < y) && (a <= b) == (x <= y) && (a == b) == (x == y) &&
                          (a > b) == (x > y) && (a >= b) == (x >= y);
    if (!compared && ++mismatches <= 10) ADD_FAILURE() << "comparison of " << static_cast<double>(x);
    // Raw bit patterns reach subnormals, infinities and NaNs, which a numeric distribution would
    // not produce.
    const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const auto d = std::bit_cast<double>(random());
    // The right shift by 0 to 63 keeps the sign and spreads the integers over all magnitudes, from
    // full 64-bit values down to 0 and -1.
    const auto n = static_cast<std::int64_t>(random()) >> (random() % 64);
    if ((!same(SoftExt(f), SoftExt(static_cast<long double>(f))) ||
         !same(SoftExt(d), SoftExt(static_cast<long double>(d))) ||
         !same(SoftExt(n), SoftExt(static_cast<long double>(n)))) &&
        ++mismatches <= 10) {
      ADD_FAILURE() << "conversion of " << f << ", " << d << ", " << n;
    }
  }
  EXPECT_EQ(mismatches, 0);
#endif
}

// On x86 against binary128 (libquadmath) and, for what a formula stores,
// against the C library's x87 functions; where long double is binary128,
// against the library itself.
TEST(SoftExtended, trigonometry_is_binary128_rounded_once_over_random_arguments) {
#if MOONTRACK_TEST_HARDWARE_X87 || __LDBL_MANT_DIG__ == 113
  std::mt19937_64 random(7);
  std::uniform_real_distribution<float> angle(-13.0F, 13.0F);
  std::uniform_real_distribution<double> quotient(-50.0, 50.0);
  long mismatches = 0;
  for (long i = 0; i < 200000; ++i) {
    SoftExt x;
    SoftExt y;
    switch (i % 4) {
      case 0: x = angle(random); y = quotient(random); break;
      // A difference of rounded angles, up to 39 in size, has more significant bits than a float,
      // and the quotient of two angles usually fills the whole significand.
      case 1: x = SoftExt(angle(random)) - 2 * SoftExt(angle(random)); y = SoftExt(angle(random)) / SoftExt(angle(random)); break;
      case 2:
        // Full 64-bit significands from 1 to just under 2^32 for the sine and cosine, so large
        // arguments need a long reduction; y spans 2^-64 to just under 2^64.
        x = bits((random() & 1U) != 0, 0x3fff + static_cast<unsigned>(random() % 32), random() | top);
        y = bits((random() & 1U) != 0, 0x3fff + static_cast<unsigned>(random() % 128) - 64, random() | top);
        break;
      default:
        // Magnitudes from 2^-69 to just under 2, including arguments so small that sine and
        // arctangent return them almost unchanged.
        x = bits((random() & 1U) != 0, 0x3fff - static_cast<unsigned>(random() % 70), random() | top);
        y = bits((random() & 1U) != 0, 0x3fff - static_cast<unsigned>(random() % 70), random() | top);
        break;
    }
    const soft_trig_detail::SoftSinCos got = soft_trig_detail::sin_cos(x);
    const SoftExt got_atan = soft_trig_detail::arctan(y);
#if MOONTRACK_TEST_HARDWARE_X87
    // Widening to binary128 is exact, so the reference functions see the very same argument and
    // the only narrowing is the one in from_binary128.
    const quad qx = static_cast<long double>(x);
    const quad qy = static_cast<long double>(y);
    const SoftExt want_sin = from_binary128(sinq(qx));
    const SoftExt want_cos = from_binary128(cosq(qx));
    const SoftExt want_atan = from_binary128(atanq(qy));
    const long double hx = static_cast<long double>(x);
    const long double hy = static_cast<long double>(y);
    // Against the library only the stored floats are compared, since its extended results may
    // themselves be off in the last bit; the bit-for-bit check uses the binary128 values.
    const bool stored_alike = static_cast<float>(got.sin) == static_cast<float>(std::sin(hx)) &&
                              static_cast<float>(got.cos) == static_cast<float>(std::cos(hx)) &&
                              static_cast<float>(got_atan) == static_cast<float>(std::atan(hy));
    if (!stored_alike && ++mismatches <= 10) ADD_FAILURE() << "stored float differs at " << static_cast<double>(hx);
#else
    // Here long double is binary128, so the library's result has 49 bits to spare and is rounded
    // once on conversion to SoftExt.
    const SoftExt want_sin = SoftExt(std::sin(static_cast<long double>(x)));
    const SoftExt want_cos = SoftExt(std::cos(static_cast<long double>(x)));
    const SoftExt want_atan = SoftExt(std::atan(static_cast<long double>(y)));
#endif
    const OperationCase results[] = {
        {"sin", got.sin, want_sin}, {"cos", got.cos, want_cos}, {"atan", got_atan, want_atan}};
    for (const auto& r : results) {
      const auto outcome = same(r.got, r.want);
      if (!outcome && ++mismatches <= 10) ADD_FAILURE() << r.name << ": " << outcome.message();
    }
  }
  // Both kinds of check share this counter, so one argument pair can add up to four on the x87.
  EXPECT_EQ(mismatches, 0);
#else
  GTEST_SKIP() << "no binary128 here: the worked arguments stand for it";
#endif
}

}  // namespace
}  // namespace moontrack
