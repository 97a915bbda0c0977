// SPDX-License-Identifier: GPL-3.0-or-later
// The fault type: a value or a fault, and outside text made fit for a
// one-line message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/fault.h"

namespace moontrack {
namespace {

TEST(Fault, a_result_holds_its_value_or_the_fault_with_its_code) {
  // A value that can only be moved, as an opened device is handed on.
  Result<std::unique_ptr<int>> opened = std::make_unique<int>(7);
  ASSERT_TRUE(opened);
  EXPECT_EQ(**opened, 7);
  const std::unique_ptr<int> taken = std::move(*opened);
  EXPECT_EQ(*taken, 7);

  const Result<std::unique_ptr<int>> failed = Fault::device("IO error", -6);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.fault().kind, FaultKind::device);
  EXPECT_EQ(failed.fault().text, "IO error");
  EXPECT_EQ(failed.fault().code, -6);
  // The code tells faults of the same words apart.
  EXPECT_NE(Fault::device("IO error", -6), Fault::device("IO error"));
  EXPECT_NE(Fault::device("x"), Fault::usage("x"));
}

TEST(Fault, shown_text_is_printable_and_short) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"JO62qm", "JO62qm"},
      {"JO62\x1b[2J", "JO62?[2J"},
      {"a\nb\r\tc", "a?b??c"},
      {"\xc3\xa9", "??"},  // UTF-8 is two bytes outside ASCII
      {"\x7f~ ", "?~ "},
      {std::string(60, 'A'), std::string(60, 'A')},
      {std::string(61, 'A'), std::string(60, 'A') + "..."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.in), c.out) << c.in;
}

// A path from the environment: whole, and readable back byte for byte.
TEST(Fault, escaped_text_keeps_every_byte_and_sends_no_control) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"/home/op/.config", "/home/op/.config"},
      {"/tmp/a\x1b[31mb\nc", "/tmp/a\\x1B[31mb\\x0Ac"},
      {"\x7f\x80\xff", "\\x7F\\x80\\xFF"},
      {"\xc3\xa9", "\\xC3\\xA9"},
      // The backslash itself: four characters "\\x1B" read back apart from an ESC.
      {"a\\x1B", "a\\x5Cx1B"},
      {std::string("\0z", 2), "\\x00z"},
      {std::string(100, 'A'), std::string(100, 'A')},  // not cut
  };
  for (const auto& c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace moontrack
