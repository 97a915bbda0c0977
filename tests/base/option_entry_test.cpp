// SPDX-License-Identifier: GPL-3.0-or-later
// A layer's option entries lifted onto a program's record apply to the
// layer's part of it, with the same names, texts and checks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/option_entry.h"

namespace moontrack {
namespace {

struct Part {
  int count = 0;
  Origin last = Origin::none;
};

struct Whole {
  Part first;
  Part second;
};

const OptionTable<Part>& part_options() {
  static const OptionTable<Part> table = {
      {"count", "N", "a count", "a digit", true,
       [](Part& p, std::string_view v, Origin o) {
         if (v.size() != 1 || v[0] < '0' || v[0] > '9') return false;
         p.count = v[0] - '0';
         p.last = o;
         return true;
       }},
      {"flag", nullptr, "a switch", "no value", false, [](Part&, std::string_view, Origin) { return true; }},
  };
  return table;
}

TEST(OptionEntry, lifted_entries_apply_to_their_part_of_the_record) {
  const OptionTable<Whole> lifted = lift_options(part_options(), &Whole::second);
  ASSERT_EQ(lifted.size(), 2u);
  const auto* count = find_option(lifted, "count");
  ASSERT_NE(count, nullptr);
  EXPECT_STREQ(count->value_name, "N");
  EXPECT_STREQ(count->accepts, "a digit");
  EXPECT_TRUE(count->in_file);
  EXPECT_TRUE(count->takes_value());
  EXPECT_FALSE(find_option(lifted, "flag")->takes_value());
  EXPECT_EQ(find_option(lifted, "coun"), nullptr);

  Whole w;
  EXPECT_TRUE(count->apply(w, "7", Origin::file));
  EXPECT_EQ(w.second.count, 7);
  EXPECT_EQ(w.second.last, Origin::file);
  EXPECT_EQ(w.first.count, 0);
  // A refusal is the layer's own, and leaves the record alone.
  EXPECT_FALSE(count->apply(w, "x", Origin::command_line));
  EXPECT_EQ(w.second.count, 7);
  EXPECT_EQ(w.second.last, Origin::file);
}

}  // namespace
}  // namespace moontrack
