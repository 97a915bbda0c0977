// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/checked_arith.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "numeric/program_line.h"

namespace moontrack {
namespace {

// Checks that the arithmetic helpers raise RunFailure for arguments they cannot take, and that
// values right at the permitted edges still pass and round as expected. Each FaultCase pairs a
// lambda with the message it must raise; the loop sets the program line with begin_line before
// running it, then compares both the message and the line carried by the exception.
struct FaultCase {
  const char* name;
  std::function<void()> operation;
  FailureMessage want;
};

TEST(CheckedArith, each_faulting_operation_raises_its_message_with_the_line) {
  const FaultCase cases[] = {
      {"non-zero over zero", [] { (void)divide(1.0L, 0.0L); }, FailureMessage::division_by_zero},
      {"zero over zero", [] { (void)divide(0.0L, 0.0L); }, FailureMessage::overflow},
      {"store beyond float", [] { (void)store(3.5e38L); }, FailureMessage::overflow},
      {"store negative beyond float", [] { (void)store(-1e39L); }, FailureMessage::overflow},
      {"negative root", [] { (void)square_root(-1e-30L); }, FailureMessage::illegal_function_call},
      {"sine beyond 2^31", [] { (void)sine(2147483649.0L); }, FailureMessage::illegal_function_call},
      {"cosine beyond -2^31", [] { (void)cosine(-2147483649.0L); }, FailureMessage::illegal_function_call},
      {"int16 above range", [] { (void)to_int16(32767.5L); }, FailureMessage::overflow},
      {"int16 below range", [] { (void)to_int16(-32768.6L); }, FailureMessage::overflow},
  };
  for (const auto& c : cases) {
    begin_line(1190);
    try {
      c.operation();
      ADD_FAILURE() << c.name << ": no failure raised";
    } catch (const RunFailure& f) {
      EXPECT_EQ(f.message, c.want) << c.name;
      EXPECT_EQ(f.line, 1190) << c.name;
    }
  }
}

TEST(CheckedArith, values_at_the_edges_pass) {
  // Just below the rounding midpoint above FLT_MAX still rounds to FLT_MAX.
  EXPECT_EQ(store(0x1.fffffefffffffp127L), FLT_MAX);
  EXPECT_EQ(store(1e-50L), 0.0F);
  EXPECT_EQ(to_int16(12.5L), 12);
  // With 12.5 giving 12 and 13.5 giving 14, ties go to the even integer. By the same rule 32767.5
  // in the fault table becomes 32768 and overflows, while -32768.4 below still rounds into range.
  EXPECT_EQ(to_int16(13.5L), 14);
  EXPECT_EQ(to_int16(-32768.4L), -32768);
  EXPECT_EQ(square_root(0.0L), 0.0L);
  EXPECT_NO_THROW((void)sine(2147483648.0L));
}

}  // namespace
}  // namespace moontrack
