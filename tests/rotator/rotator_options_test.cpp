// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "rotator/rotator_options.h"

namespace moontrack::rotator {
namespace {

// Feeds option values as text through the table that rotator_options returns and checks what lands
// in a RotatorSettings. entry throws when the table lacks a name, so a misspelt one fails the test
// instead of passing as a refused value. apply hands the value to that entry as if it came from
// the command line, and take does so on fresh settings. Tests that depend on what earlier values
// left behind keep one RotatorSettings and apply to it repeatedly.
const OptionEntry<RotatorSettings>& entry(std::string_view name) {
  const auto* e = find_option(rotator_options(), name);
  if (e == nullptr) throw std::logic_error("no option " + std::string(name));
  return *e;
}

// Applies option `name` to `settings`; true when the value was taken.
bool apply(RotatorSettings& settings, std::string_view name, std::string_view value) {
  return entry(name).apply(settings, value, Origin::command_line);
}

// Copies of what the tests read, which outlive the local settings in take. take fills the members
// by position, so their order matters.
struct Taken {
  RotatorSpec spec;
  PointingSettings settings;
  bool given = false;
  bool refused = false;
};

Taken take(std::string_view name, std::string_view value) {
  RotatorSettings s;
  const bool taken = apply(s, name, value);
  return {s.spec, s.pointing, s.given, !taken};
}

TEST(RotatorOptions, reads_the_rotator_and_its_device) {
  // Splits at the comma: 2 is the model, and the rest, colon included, is the device.
  const auto network = take("rotator", "2,127.0.0.1:4533");
  ASSERT_FALSE(network.refused);
  EXPECT_TRUE(network.given);
  EXPECT_EQ(network.spec.model, 2);
  EXPECT_EQ(network.spec.device, "127.0.0.1:4533");

  // Without a comma the device stays empty, while a comma with nothing after it ("2,") is refused
  // further down.
  const auto dummy = take("rotator", "1");
  ASSERT_FALSE(dummy.refused);
  EXPECT_EQ(dummy.spec.model, 1);
  EXPECT_EQ(dummy.spec.device, "");
}

TEST(RotatorOptions, gathers_settings_from_every_rotator_conf) {
  RotatorSettings s;
  ASSERT_TRUE(apply(s, "rotator-conf", "serial_speed=9600,timeout=500"));
  ASSERT_TRUE(apply(s, "rotator-conf", "retry=1"));
  // Settings alone do not count as a rotator: given turns true with the rotator option.
  EXPECT_FALSE(s.given);
  // The rotator named after its settings keeps them.
  ASSERT_TRUE(apply(s, "rotator", "603,/dev/ttyUSB0"));
  // A vector, so the order in which the settings were given is compared too.
  const std::vector<std::pair<std::string, std::string>> want{
      {"serial_speed", "9600"}, {"timeout", "500"}, {"retry", "1"}};
  EXPECT_EQ(s.spec.conf, want);
  EXPECT_EQ(s.spec.model, 603);
  // A refused setting leaves those taken before.
  ASSERT_FALSE(apply(s, "rotator-conf", "ok=1,x y=2"));
  // "ok=1" is well formed by itself, yet it is not added either: a value is taken whole or not at
  // all.
  EXPECT_EQ(s.spec.conf, want);
}

TEST(RotatorOptions, reads_the_pointing_settings) {
  EXPECT_DOUBLE_EQ(take("offset", "-1.5,0.25").settings.offset.az_deg, -1.5);
  EXPECT_DOUBLE_EQ(take("offset", "-1.5,0.25").settings.offset.el_deg, 0.25);
  EXPECT_DOUBLE_EQ(take("step", "0.5").settings.step_deg, 0.5);
  // Flattens the windows so that one comparison covers their number, order and both ends.
  const auto window_text = [](const std::vector<MoveWindow>& windows) {
    std::string text;
    for (const auto& w : windows) text += std::to_string(w.first_second) + "-" + std::to_string(w.last_second) + ";";
    return text;
  };
  EXPECT_EQ(window_text(take("move-seconds", "50-59").settings.move_windows), "50-59;");
  // A first second above the last is accepted and stored as written, neither swapped nor split in
  // two.
  EXPECT_EQ(window_text(take("move-seconds", "55-4").settings.move_windows), "55-4;");
  EXPECT_EQ(window_text(take("move-seconds", "25-29,55-59").settings.move_windows), "25-29;55-59;");
  EXPECT_EQ(window_text(take("move-seconds", "0-0,58-1,30-30").settings.move_windows), "0-0;58-1;30-30;");
  const auto az = take("az-range", "0,450").settings.az_range;
  // Stops the test before an empty optional is dereferenced.
  ASSERT_TRUE(az);
  EXPECT_DOUBLE_EQ(az->max_deg, 450.0);
  const auto el = take("el-range", "5,85").settings.el_range;
  ASSERT_TRUE(el);
  EXPECT_DOUBLE_EQ(el->min_deg, 5.0);
  const auto park = take("park", "180,0").settings.park;
  ASSERT_TRUE(park);
  EXPECT_DOUBLE_EQ(park->az_deg, 180.0);
  EXPECT_TRUE(take("park-on-exit", "").settings.park_on_exit);
  EXPECT_DOUBLE_EQ(take("stall", "45").settings.stall_seconds, 45.0);
}

TEST(RotatorOptions, refuses_malformed_values_saying_what_is_accepted) {
  // Many rows sit just past an accepted value, such as 50-60 beside 50-59. nan has a row because
  // comparisons with it are false, so a check for "too small or too large" would let it through.
  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"rotator", ""},           {"rotator", "0"},          {"rotator", "-2"},
      {"rotator", "2,"},         {"rotator", "two"},        {"rotator", "2,host\n:1"},
      {"rotator-conf", ""},      {"rotator-conf", "speed"}, {"rotator-conf", "=9600"},
      {"rotator-conf", "a=1,"},  {"rotator-conf", "x y=1"}, {"rotator-conf", "speed="},
      {"offset", "1"},           {"offset", "1,2,3"},       {"offset", "200,0"},
      {"offset", "0,nan"},       {"step", "0"},             {"step", "-1"},
      {"step", "91"},            {"step", "1deg"},          {"move-seconds", "50"},
      {"move-seconds", "50-60"}, {"move-seconds", "a-b"},   {"move-seconds", "-5-10"},
      {"move-seconds", "50-59,"}, {"move-seconds", ",50-59"}, {"move-seconds", "25-29,,55-59"},
      {"move-seconds", "25-29,55-60"}, {"move-seconds", "25-29 55-59"},
      {"az-range", "450,0"},     {"az-range", "0,0"},       {"az-range", "0,800"},
      {"el-range", "0"},         {"el-range", "-100,90"},   {"park", "0"},
      {"park", "0,200"},         {"stall", "0"},            {"stall", "inf"},
  };
  for (const auto& c : cases) {
    RotatorSettings s;
    // Starts with one entry, so that a refused value that cleared the list would show up as well
    // as one that added to it.
    s.spec.conf = {{"kept", "1"}};
    const RotatorSettings before = s;
    EXPECT_FALSE(apply(s, c.name, c.value)) << "--" << c.name << " " << c.value;
    // A refused value changes nothing.
    EXPECT_EQ(s.given, before.given) << "--" << c.name << " " << c.value;
    EXPECT_EQ(s.spec.model, before.spec.model) << "--" << c.name << " " << c.value;
    EXPECT_EQ(s.spec.conf, before.spec.conf) << "--" << c.name << " " << c.value;
  }
}

// park-on-exit by itself is taken by apply; the combination is judged here on the finished
// settings, so the two options may come in either order.
TEST(RotatorOptions, refuses_park_on_exit_without_a_park_position) {
  RotatorSettings settings;
  settings.pointing.park_on_exit = true;
  const auto refusal = check_rotator_settings(settings);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(*refusal, Fault::usage("--park-on-exit needs --park AZ,EL"));
  settings.pointing.park = AzEl{180.0, 0.0};
  EXPECT_FALSE(check_rotator_settings(settings));
}

TEST(RotatorOptions, knows_its_options_and_which_take_a_value) {
  ASSERT_NE(find_option(rotator_options(), "park-on-exit"), nullptr);
  EXPECT_FALSE(entry("park-on-exit").takes_value());
  EXPECT_TRUE(entry("rotator").takes_value());
  // An unknown name gives a null pointer, which entry turns into an exception.
  EXPECT_EQ(find_option(rotator_options(), "locator"), nullptr);
  // Every one may stand in the configuration file, and says what it accepts.
  for (const auto& e : rotator_options()) {
    EXPECT_TRUE(e.in_file) << e.name;
    EXPECT_NE(std::string_view(e.accepts), "") << e.name;
  }
}

}  // namespace
}  // namespace moontrack::rotator
