// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/shared_library.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace moontrack::sys {
namespace {

// The C library's mathematics, there on every system the tests run on.
constexpr const char* maths = "libm.so.6";

using Unary = double(double);

// Real calls of the mathematics library are looked up by name and then run, to show that the
// pointers found are usable. wanted() pairs a name with a typed pointer, and load_calls() fills
// the pointers of a whole list, returning nothing on success or the reason as text.
TEST(SharedLibrary, finds_every_call_with_its_type) {
  Unary* cosine = nullptr;
  Unary* square_root = nullptr;
  const WantedCall calls[] = {wanted("cos", cosine), wanted("sqrt", square_root)};
  ASSERT_EQ(load_calls(maths, calls), std::nullopt);
  ASSERT_NE(cosine, nullptr);
  ASSERT_NE(square_root, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(square_root(2.25), 1.5);
}

TEST(SharedLibrary, a_library_or_a_call_that_is_missing_is_one_line_naming_it) {
  struct Case {
    const char* library;
    const char* call;
    std::string why;  // the start of the reason
  };
  const Case cases[] = {
      {"libmoontrack-no-such-library.so.7", "cos",
       "libmoontrack-no-such-library.so.7: cannot open shared object file"},
      {maths, "moontrack_no_such_call", "libm.so.6 has no moontrack_no_such_call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    Unary* found = nullptr;
    Unary* after = nullptr;
    // "cos" follows the call under test, so in the second case only the first entry is missing and
    // the reason must name that one.
    const WantedCall calls[] = {wanted(c.call, found), wanted("cos", after)};
    const std::optional<std::string> why = load_calls(c.library, calls);
    ASSERT_TRUE(why.has_value());
    // Only the start is compared, since the system's loader may add its own words after it.
    EXPECT_EQ(why->substr(0, c.why.size()), c.why);
    EXPECT_EQ(why->find('\n'), std::string::npos);
  }
}

TEST(SharedLibrary, threads_that_race_to_load_all_get_the_calls) {
  constexpr std::size_t threads = 8;
  // Both vectors get their full size before any thread starts, so each thread writes only its own
  // elements and no lock is needed; they are read after the joins.
  std::vector<Unary*> found(threads, nullptr);
  std::vector<std::optional<std::string>> why(threads);
  std::vector<std::thread> running;
  for (std::size_t t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      const WantedCall calls[] = {wanted("cos", found[t])};
      why[t] = load_calls(maths, calls);
    });
  }
  for (std::thread& t : running) t.join();
  for (std::size_t t = 0; t < threads; ++t) {
    EXPECT_EQ(why[t], std::nullopt);
    EXPECT_EQ(found[t], found[0]);
  }
  ASSERT_NE(found[0], nullptr);
  EXPECT_EQ(found[0](0.0), 1.0);
}

}  // namespace
}  // namespace moontrack::sys
