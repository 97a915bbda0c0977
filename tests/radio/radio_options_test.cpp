// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "radio/radio_options.h"

namespace moontrack::radio {
namespace {

// Runs the option's own handler as if it came from the command line. An unknown name throws
// instead of returning false, so a misspelt name in a test cannot pass for a refused value.
bool apply(RadioSettings& s, std::string_view name, std::string_view value) {
  const auto* e = find_option(radio_options(), name);
  if (e == nullptr) throw std::logic_error("no option " + std::string(name));
  return e->apply(s, value, Origin::command_line);
}

TEST(RadioOptions, reads_the_rig_its_device_and_its_settings) {
  RadioSettings s;
  // rig-conf may come before rig: its pairs are kept, but only rig sets `given`.
  ASSERT_TRUE(apply(s, "rig-conf", "serial_speed=38400,retry=1"));
  ASSERT_TRUE(apply(s, "rig-conf", "timeout=500"));
  EXPECT_FALSE(s.given);
  ASSERT_TRUE(apply(s, "rig", "2,127.0.0.1:4532"));
  EXPECT_TRUE(s.given);
  EXPECT_EQ(s.spec.model, 2);
  EXPECT_EQ(s.spec.device, "127.0.0.1:4532");
  // Pairs from repeated rig-conf options add up in the order given, and the values stay text.
  const std::vector<std::pair<std::string, std::string>> want{
      {"serial_speed", "38400"}, {"retry", "1"}, {"timeout", "500"}};
  EXPECT_EQ(s.spec.conf, want);
  // A second rig replaces the model and, naming no device, empties the old one; the conf pairs
  // stay.
  ASSERT_TRUE(apply(s, "rig", "1"));
  EXPECT_EQ(s.spec.device, "");
  EXPECT_EQ(s.spec.conf, want);
  ASSERT_TRUE(apply(s, "rig-step", "2.5"));
  EXPECT_DOUBLE_EQ(s.step_hz, 2.5);
}

TEST(RadioOptions, refuses_bad_values_and_keeps_the_record) {
  // Some values start well and fail later: "a=1," holds a good pair before its empty one, and the
  // size check below shows that the good pair is not added either.
  const std::pair<const char*, const char*> refused[] = {
      {"rig", ""},          {"rig", "0"},         {"rig", "-1"},        {"rig", "x"},
      {"rig", "1,"},        {"rig", "2x,host"},   {"rig", "1,/dev/\x01"},
      {"rig-conf", ""},     {"rig-conf", "=1"},   {"rig-conf", "a="},   {"rig-conf", "a b=1"},
      {"rig-conf", "a=1,"}, {"rig-step", "0"},    {"rig-step", "-1"},   {"rig-step", "1e5"},
      {"rig-step", "x"},    {"rig-step", ""},
  };
  for (const auto& [name, value] : refused) {
    // Fresh settings for each case, with one pair already present, so that a partly applied value
    // or a lost pair shows up.
    RadioSettings s;
    s.spec.conf = {{"kept", "1"}};
    EXPECT_FALSE(apply(s, name, value)) << name << " " << value;
    EXPECT_FALSE(s.given) << name << " " << value;
    EXPECT_EQ(s.spec.conf.size(), 1u) << name << " " << value;
    EXPECT_DOUBLE_EQ(s.step_hz, 1.0) << name << " " << value;
  }
}

}  // namespace
}  // namespace moontrack::radio
