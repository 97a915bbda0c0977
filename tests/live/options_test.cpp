// SPDX-License-Identifier: GPL-3.0-or-later
// The options from the command line and the configuration file: what they
// set, what wins, and every refusal.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "live/command_line.h"
#include "live/config_file.h"
#include "live/help_text.h"
#include "live/live_options.h"
#include "live/live_settings.h"

namespace moontrack {
namespace {

using namespace std::literals;

// Reads a file text, then the command line, and resolves them. Returns the
// refusal's message, or "" with `out` filled.
std::string configure(const std::string& file, const std::vector<std::string>& args,
                      LiveSettings& out) {
  // The settings are gathered in a fresh local, so nothing from an earlier call leaks in when a
  // test passes the same `out` again, and a refusal leaves `out` as it was.
  LiveSettings s;
  // The file goes first because the command line is read into the same settings afterwards and so
  // wins. The name given here is only the prefix of the messages; no file is opened. A bad line in
  // the file is reported before a bad option.
  if (const auto e = read_config_text(file, "live.conf", s)) return e->text;
  if (const auto e = read_command_line(args, s)) return e->text;
  // Rules that join several options, such as `--lat` needing `--lon`, can be judged only once both
  // sources are in. A refusal from here names the option without a file and line.
  if (const auto e = check_settings(s)) return e->text;
  out = s;
  return "";
}

// Covers both spellings, `--name value` and `--name=value`. A value may itself begin with a dash:
// the `-0.3` after `--dut1` is its value and not another option.
TEST(LiveOptions, reads_every_option_from_the_command_line) {
  LiveSettings c;
  ASSERT_EQ(configure("", {"--lat", "52:30N", "--lon=1:30W", "--height", "120", "--dx", "FN20",
                           "--freq", "10368.1", "--min-el", "5", "--dut1", "-0.3", "--every",
                           "2.5", "--at", "2025-03-14T21:30:00Z", "--once"},
                      c),
            "");
  // Degrees and minutes with a hemisphere letter: 52:30N is 52 + 30/60 = 52.5, and 1:30W is -(1 +
  // 30/60) = -1.5, west being negative.
  EXPECT_DOUBLE_EQ(c.station.lat_deg, 52.5);
  EXPECT_DOUBLE_EQ(c.station.lon_deg, -1.5);
  // The text shown for the station is the two values as they were typed, joined by a blank, not
  // the numbers they were read as.
  EXPECT_EQ(c.station_text, "52:30N 1:30W");
  EXPECT_DOUBLE_EQ(c.height_m, 120.0);
  // The ASSERT form leaves the test when there is no DX, so the dereference below is not reached
  // with an empty optional.
  ASSERT_TRUE(c.dx.has_value());
  // A locator stands for the middle of its square. In FN20 the N gives 13 * 10 - 90 = 40 degrees,
  // the digit 0 adds nothing, and half of the one-degree square makes 40.5.
  EXPECT_DOUBLE_EQ(c.dx->lat_deg, 40.5);
  EXPECT_EQ(c.dx_text, "FN20");
  EXPECT_DOUBLE_EQ(c.freq_mhz, 10368.1);
  EXPECT_DOUBLE_EQ(c.min_el_deg, 5.0);
  EXPECT_DOUBLE_EQ(c.dut1_s, -0.3);
  EXPECT_DOUBLE_EQ(c.every_s, 2.5);
  ASSERT_TRUE(c.at.has_value());
  EXPECT_DOUBLE_EQ(*c.at, 1741987800.0);
  EXPECT_TRUE(c.once);
}

// The file text mixes the forms a line may take: both comment signs, one of them indented, an
// empty line, a Windows line ending after the DX, and a setting with no blanks around its equals
// sign.
TEST(LiveOptions, the_command_line_overrides_the_file_and_replaces_its_station_whole) {
  const std::string file =
      "# my station\n"
      "lat = 52.5\n"
      "lon = 13.4\n"
      "\n"
      "  ; a comment too\n"
      "freq = 432.05\n"
      "dx = 40.5,-75\r\n"
      "min-el=3\n";
  LiveSettings c;
  // With no arguments the file alone must satisfy the checks, which shows that each value below
  // came from it.
  ASSERT_EQ(configure(file, {}, c), "");
  EXPECT_DOUBLE_EQ(c.station.lon_deg, 13.4);
  EXPECT_DOUBLE_EQ(c.freq_mhz, 432.05);
  EXPECT_DOUBLE_EQ(c.dx->lon_deg, -75.0);
  EXPECT_DOUBLE_EQ(c.min_el_deg, 3.0);
  // A locator on the command line replaces the file's latitude and longitude.
  ASSERT_EQ(configure(file, {"--locator", "FN20", "--freq", "1296"}, c), "");
  // The file's 52.5 would still be here if the two ways of giving a station were merged; 40.5 is
  // the middle of FN20.
  EXPECT_DOUBLE_EQ(c.station.lat_deg, 40.5);
  EXPECT_EQ(c.station_text, "FN20");
  EXPECT_DOUBLE_EQ(c.freq_mhz, 1296.0);
  // Replacement as a group holds for the station only. Options not given again, like this minimum
  // elevation of 3, keep the file's value.
  EXPECT_DOUBLE_EQ(c.min_el_deg, 3.0);
  // So does a latitude: the file's longitude does not stay behind.
  EXPECT_EQ(configure(file, {"--lat", "10"}, c), "--lat needs --lon as well");
}

// One command line and the start of the message it must give. Only the start is compared, so the
// wording after it may change without touching these tests.
struct Refusal {
  std::vector<std::string> args;
  const char* message_start;  // the message names the option and what it accepts
};

// The cases run from the form of the command line (unknown, missing value, unwanted value) through
// single values out of range to rules between options. The last one has an escape character in its
// value: the message must show `?` in its place, so that a quoted value cannot send control
// sequences to the terminal.
TEST(LiveOptions, refuses_bad_command_lines_with_one_line_naming_the_option) {
  const Refusal cases[] = {
      {{"--bogus"}, "unknown or ambiguous option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--locator"}, "option '--locator' needs a value"},
      {{"--once=yes"}, "option '--once' takes no value"},
      {{"--locator", "JO6"}, "--locator: 'JO6' is not a Maidenhead locator"},
      {{"--locator", "ZZ99"}, "--locator: 'ZZ99' is not a Maidenhead locator"},
      {{"--lat", "91", "--lon", "0"}, "--lat: '91' is not a latitude within 90 degrees"},
      {{"--lat", "0", "--lon", "-180.1"}, "--lon: '-180.1' is not a longitude within 180"},
      {{"--locator", "JO62", "--freq", "0"}, "--freq: '0' is not a positive frequency"},
      {{"--locator", "JO62", "--freq", "-144"}, "--freq: '-144' is not a positive frequency"},
      {{"--locator", "JO62", "--freq", "abc"}, "--freq: 'abc' is not a positive frequency"},
      {{"--locator", "JO62", "--at", "yesterday"}, "--at: 'yesterday' is not a UTC time in ISO 8601"},
      {{"--locator", "JO62", "--at", "2025-02-30"}, "--at: '2025-02-30' is not a UTC time"},
      {{"--locator", "JO62", "--dx", "52.5"}, "--dx: '52.5' is not a locator"},
      {{"--locator", "JO62", "--dx", "95,0"}, "--dx: '95,0' is not a locator"},
      {{"--locator", "JO62", "--every", "0"}, "--every: '0' is not an interval"},
      {{"--locator", "JO62", "--min-el", "91"}, "--min-el: '91' is not an elevation"},
      {{"--locator", "JO62", "--dut1", "1.5"}, "--dut1: '1.5' is not UT1-UTC"},
      {{"--locator", "JO62", "--height", "1.5e4"}, "--height: '1.5e4' is not a height"},
      {{"--locator", "JO62", "extra"}, "unexpected argument 'extra'"},
      {{}, "no station: give --locator, or --lat and --lon"},
      {{"--lon", "13"}, "--lon needs --lat as well"},
      {{"--locator", "JO62\x1b[2J"}, "--locator: 'JO62?[2J' is not"},
  };
  for (const auto& c : cases) {
    LiveSettings out;
    const std::string m = configure("", c.args, out);
    SCOPED_TRACE(c.message_start);
    // `rfind` with position 0 can match only at the very start, so this is a test for a prefix; a
    // match further on gives `npos`.
    EXPECT_EQ(m.rfind(c.message_start, 0), 0u) << m;
    // The message has to stay on one line even where it quotes what the user typed.
    EXPECT_EQ(m.find('\n'), std::string::npos);
  }
}

// The radio's frequencies: what each option sets, from either source, and
// what follows from them together.
TEST(LiveOptions, sets_the_radios_frequencies_and_periods) {
  LiveSettings c;
  // The two sources fill one set of frequencies: sked, Doppler mode and period length come from
  // the file, the choice of period, the transverter and the rig's offset from the command line.
  // The low-side transverter leaves 10368.1 - 10224 = 144.1 MHz at the radio, which the checks
  // accept.
  ASSERT_EQ(configure("sked = 10368.1\ndoppler = cfom\nperiod = 30\n",
                      {"--locator", "JO62", "--tx", "odd", "--lo", "10224", "--rig-offset", "-120"}, c),
            "");
  ASSERT_TRUE(c.sked_mhz.has_value());
  EXPECT_DOUBLE_EQ(*c.sked_mhz, 10368.1);
  EXPECT_DOUBLE_EQ(c.freq_mhz, 10368.1);  // the Doppler on the screen is the sked's
  EXPECT_EQ(c.doppler, DopplerMode::cfom);
  EXPECT_DOUBLE_EQ(c.period.period_s, 30.0);
  EXPECT_EQ(c.period.tx, radio::TxChoice::odd);
  EXPECT_DOUBLE_EQ(c.lo.mhz, 10224.0);
  // A transverter frequency without a suffix is low-side.
  EXPECT_FALSE(c.lo.high);
  EXPECT_DOUBLE_EQ(c.rig_offset_hz, -120.0);
  // --freq given stays; ",high" and ",low" name the side.
  ASSERT_EQ(configure("", {"--locator", "JO62", "--sked", "10368.1", "--freq", "10368", "--lo",
                           "10512.2,high", "--doppler", "own-echo", "--tx", "ptt"},
                      c),
            "");
  // The sked at 10368.1 does not overwrite the explicit 10368. The transverter is now above the
  // sked, so the radio sits at 10512.2 - 10368.1 = 144.1 MHz.
  EXPECT_DOUBLE_EQ(c.freq_mhz, 10368.0);
  EXPECT_TRUE(c.lo.high);
  EXPECT_EQ(c.doppler, DopplerMode::own_echo);
  EXPECT_EQ(c.period.tx, radio::TxChoice::ptt);
  // The DX is here because Doppler mode `full` is refused without one. The `,low` suffix gives the
  // same side as no suffix, with 432.05 - 288 = 144.05 MHz at the radio.
  ASSERT_EQ(configure("", {"--locator", "JO62", "--sked", "432.05", "--lo", "288,low", "--dx", "FN20",
                           "--doppler", "full", "--period", "120"},
                      c),
            "");
  EXPECT_FALSE(c.lo.high);
  EXPECT_EQ(c.doppler, DopplerMode::full);
  // Without --sked nothing moves: the defaults; a station's mode and
  // transverter in the file wait for a sked.
  ASSERT_EQ(configure("", {"--locator", "JO62"}, c), "");
  // The sked from the calls before is gone because `configure` replaces `c` as a whole.
  EXPECT_FALSE(c.sked_mhz.has_value());
  EXPECT_EQ(c.doppler, DopplerMode::none);
  EXPECT_DOUBLE_EQ(c.period.period_s, 60.0);
  EXPECT_EQ(c.period.tx, radio::TxChoice::even);
  // The same two options are refused without a sked when they come from the command line, as the
  // next test shows. The file may hold them permanently, for the runs that do have one.
  EXPECT_EQ(configure("doppler = cfom\nlo = 10224\n", {"--locator", "JO62"}, c), "");
}

// Single values come first, then the rules between options. For the period, the whole numbers 4, 7
// and 3600 get the same refusal as the fraction 45.5. In the last two cases the radio's frequency
// would be negative: 144.1 - 10224 = -10079.9 MHz low-side, and 10224 - 10368.1 = -144.1 MHz
// high-side.
TEST(LiveOptions, refuses_radio_frequencies_that_cannot_be_worked) {
  const Refusal cases[] = {
      {{"--locator", "JO62", "--sked", "0"}, "--sked: '0' is not a positive frequency in MHz"},
      {{"--locator", "JO62", "--sked", "ten"}, "--sked: 'ten' is not a positive frequency"},
      {{"--locator", "JO62", "--doppler", "auto"}, "--doppler: 'auto' is not none, own-echo, cfom or full"},
      {{"--locator", "JO62", "--period", "45.5"}, "--period: '45.5' is not a whole number of seconds"},
      {{"--locator", "JO62", "--period", "4"}, "--period: '4' is not a whole number"},
      {{"--locator", "JO62", "--period", "3600"}, "--period: '3600' is not a whole number"},
      {{"--locator", "JO62", "--period", "7"}, "--period: '7' is not a whole number"},
      {{"--locator", "JO62", "--tx", "first"}, "--tx: 'first' is not even, odd or ptt"},
      {{"--locator", "JO62", "--lo", "10224,upper"}, "--lo: '10224,upper' is not MHZ or MHZ,high"},
      {{"--locator", "JO62", "--lo", "-5"}, "--lo: '-5' is not MHZ"},
      {{"--locator", "JO62", "--rig-offset", "2e5"}, "--rig-offset: '2e5' is not a frequency in Hz"},
      {{"--locator", "JO62", "--doppler", "cfom"}, "--doppler needs --sked"},
      {{"--locator", "JO62", "--lo", "10224"}, "--lo needs --sked"},
      {{"--locator", "JO62", "--sked", "10368.1", "--doppler", "full"}, "--doppler full needs --dx"},
      {{"--locator", "JO62", "--sked", "144.1", "--lo", "10224"},
       "--lo: 10224 MHz low-side puts 144.1 MHz at -10079.9 MHz at the radio"},
      {{"--locator", "JO62", "--sked", "10368.1", "--lo", "10224,high"}, "--lo: 10224 MHz high-side puts"},
  };
  for (const auto& c : cases) {
    LiveSettings out;
    const std::string m = configure("", c.args, out);
    SCOPED_TRACE(c.message_start);
    EXPECT_EQ(m.rfind(c.message_start, 0), 0u) << m;
    EXPECT_EQ(m.find('\n'), std::string::npos);
  }
}

// The rotator moves at the end of each receive period: the second of each
// pair when transmitting in the first, the first when in the second.
TEST(LiveOptions, the_periods_give_the_rotator_its_move_window_unless_it_has_one) {
  // The expected windows follow from the period P: the cycle is 2P seconds, and the window is the
  // last five seconds of the receive period, or a third of P if that is shorter. With P = 30 and
  // `even` the receive period is seconds 30 to 59, so the window is 55 to 59 of 60. With P = 6 a
  // third is 2 seconds, giving 10 to 11 of 12.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::array<int, 3>> windows;  // first second, last, cycle
  };
  // Two cases are easy to break. An explicit `--move-seconds` is kept with its own cycle of 60,
  // though the periods would give 120. And with no period option at all the list stays empty,
  // although the settings hold the defaults of 60 seconds and `even`: the defaults alone must not
  // restrict the rotator.
  const Case cases[] = {
      {{"--tx", "even"}, {{115, 119, 120}}},
      {{"--tx", "odd"}, {{55, 59, 120}}},
      {{"--period", "30"}, {{55, 59, 60}}},
      {{"--period", "30", "--tx", "odd"}, {{25, 29, 60}}},
      {{"--period", "15"}, {{25, 29, 30}}},
      {{"--period", "120", "--tx", "odd"}, {{115, 119, 240}}},
      {{"--period", "24"}, {{43, 47, 48}}},
      {{"--period", "6"}, {{10, 11, 12}}},  // a third of a short period
      {{"--tx", "ptt"}, {}},                // no period is known to be receive
      {{"--tx", "even", "--move-seconds", "50-59"}, {{50, 59, 60}}},
      {{}, {}},                             // no periods: moves in any second
  };
  for (const Case& c : cases) {
    // Each case needs a station, since the checks refuse settings without one before any window
    // could be looked at.
    std::vector<std::string> args{"--locator", "JO62"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    LiveSettings s;
    ASSERT_EQ(configure("", args, s), "");
    std::vector<std::array<int, 3>> windows;
    // The windows are copied into plain arrays, which compare with `==` and which the test library
    // can print when they differ.
    for (const rotator::MoveWindow& w : s.rotator.pointing.move_windows) {
      windows.push_back({w.first_second, w.last_second, w.cycle_seconds});
    }
    EXPECT_EQ(windows, c.windows) << testing::PrintToString(c.args);
  }
}

// The DX's height: its own option, or with the DX after "@" or as a third
// number; within the station's range of heights.
TEST(LiveOptions, takes_the_dx_height_in_each_form_and_refuses_one_out_of_range) {
  struct Case {
    std::vector<std::string> args;
    double lat, height_m;
  };
  // A third number and `@` mean the same, and a height may be negative in either place where the
  // DX itself carries it. Without any height the DX stands at 0.
  const Case cases[] = {
      {{"--dx", "FN20", "--dx-height", "2000"}, 40.5, 2000.0},
      {{"--dx", "FN20@350"}, 40.5, 350.0},
      {{"--dx", "-33.9,18.4,1700"}, -33.9, 1700.0},
      {{"--dx", "-33.9,18.4@-12.5"}, -33.9, -12.5},
      {{"--dx", "FN20"}, 40.5, 0.0},
  };
  for (const Case& k : cases) {
    // Each case starts with `--dx`, so the second argument is the DX as typed and serves as the
    // label.
    SCOPED_TRACE(k.args[1]);
    std::vector<std::string> args{"--locator", "JO62"};
    args.insert(args.end(), k.args.begin(), k.args.end());
    LiveSettings c;
    ASSERT_EQ(configure("", args, c), "");
    ASSERT_TRUE(c.dx.has_value());
    EXPECT_DOUBLE_EQ(c.dx->lat_deg, k.lat);
    EXPECT_DOUBLE_EQ(c.dx_height_m, k.height_m);
  }
  // A height that came with the DX is refused under `--dx`, with the whole value quoted, and not
  // under `--dx-height`. Giving the height in both forms at once, as in `40.5,-75,1@2`, is
  // refused, and so is an `@` with nothing after it.
  const Refusal refused[] = {
      {{"--locator", "JO62", "--dx-height", "10001"}, "--dx-height: '10001' is not a height"},
      {{"--locator", "JO62", "--dx", "FN20@-501"}, "--dx: 'FN20@-501' is not a locator"},
      {{"--locator", "JO62", "--dx", "40.5,-75,1@2"}, "--dx: '40.5,-75,1@2' is not"},
      {{"--locator", "JO62", "--dx", "FN20@"}, "--dx: 'FN20@' is not"},
  };
  for (const auto& r : refused) {
    LiveSettings out;
    const std::string m = configure("", r.args, out);
    EXPECT_EQ(m.rfind(r.message_start, 0), 0u) << m;
  }
}

// The text is a `string_view` because one case contains a zero byte. A `const char*` would end
// there, and the reader would see a harmless shorter line.
struct FileRefusal {
  std::string_view text;
  const char* message_start;
};

TEST(LiveOptions, refuses_bad_file_lines_naming_the_file_and_line) {
  const FileRefusal cases[] = {
      {"locator = JO62\nlocator JO62\n", "live.conf:2: 'locator JO62' is not 'name = value'"},
      {"colour = red\n", "live.conf:1: unknown setting 'colour'"},
      {"at = 2025-01-01\n", "live.conf:1: unknown setting 'at'"},
      {"once = yes\n", "live.conf:1: unknown setting 'once'"},
      {"\n\nfreq =\n", "live.conf:3: freq: no value"},
      {"freq = -1\n", "live.conf:1: freq: '-1' is not a positive frequency"},
      {"lat = 100\n", "live.conf:1: lat: '100' is not a latitude"},
      {"# ok\nlocator = XX00\n", "live.conf:2: locator: 'XX00' is not a Maidenhead locator"},
      {"lat = 5\0\n"sv, "live.conf:1: not a line of text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message_start);
    // The reader is called directly, without `configure`. These texts mostly give no station, but
    // the refusals come from reading the line and need no check of the settings together.
    LiveSettings s;
    const auto e = read_config_text(c.text, "live.conf", s);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->text.rfind(c.message_start, 0), 0u) << e->text;
  }
}

TEST(LiveOptions, every_number_reads_alike_in_every_option_on_the_command_line_and_in_the_file) {
  // Each case is read twice, once from either source, and both must give the same number or the
  // same kind of refusal. This fails if one option gets a number parser of its own.
  struct Case {
    const char* option;
    const char* text;
    std::optional<double> value;  // nothing: refused
    double (*read)(const LiveSettings&);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer `read` in the
  // table.
  const auto freq = [](const LiveSettings& s) { return s.freq_mhz; };
  const auto height = [](const LiveSettings& s) { return s.height_m; };
  const auto lat = [](const LiveSettings& s) { return s.station.lat_deg; };
  const auto lon = [](const LiveSettings& s) { return s.station.lon_deg; };
  const auto dut1 = [](const LiveSettings& s) { return s.dut1_s; };
  const auto pressure = [](const LiveSettings& s) { return s.refraction.pressure_hpa; };
  const auto step = [](const LiveSettings& s) { return s.rotator.pointing.step_deg; };
  const auto offset_el = [](const LiveSettings& s) { return s.rotator.pointing.offset.el_deg; };
  // Without a park position the result is -1, which matches no expected value, so a missing one
  // shows up as a failed comparison and not as a bad dereference.
  const auto park_az = [](const LiveSettings& s) { return s.rotator.pointing.park ? s.rotator.pointing.park->az_deg : -1.0; };
  // An exponent needs digits, and hexadecimal, `inf` and numbers too large for a double (1e400)
  // are refused, though the C library's `strtod` has its own reading for each. In a sexagesimal
  // value only the last part may have an exponent: `52:3e1` is 52 degrees and 30 minutes, 52.5,
  // while `5e1:30` is refused.
  const Case cases[] = {
      {"freq", "1e3", 1000.0, freq},
      {"freq", "1.2961E3", 1296.1, freq},
      {"freq", "+144", 144.0, freq},
      {"freq", "1e", {}, freq},
      {"freq", "1e+", {}, freq},
      {"freq", "0x10", {}, freq},
      {"freq", "inf", {}, freq},
      {"freq", "1e400", {}, freq},
      {"freq", "1 e3", {}, freq},
      {"height", "-1.25e2", -125.0, height},
      {"height", "1e4", 10000.0, height},
      {"lat", "5.25e1", 52.5, lat},
      {"lat", "52:3e1", 52.5, lat},
      {"lat", "5e1:30", {}, lat},
      {"lat", "5.25e1N", 52.5, lat},
      {"lon", "1.5e0W", -1.5, lon},
      {"lon", "-2e-1", -0.2, lon},
      {"dut1", "-3e-1", -0.3, dut1},
      {"dut1", "-.3", -0.3, dut1},
      {"pressure", "9.5e2", 950.0, pressure},
      {"step", "1e1", 10.0, step},
      {"step", "1e-1", 0.1, step},
      {"step", "inf", {}, step},
      {"offset", "1e0,-2.5e-1", -0.25, offset_el},
      {"offset", "1e,2", {}, offset_el},
      {"park", "1.8e2,0", 180.0, park_az},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.text);
    // A latitude or longitude comes with the other, from the same source
    // (the command line replaces the file's station whole).
    const std::string name = c.option;
    const bool station = name == "lat" || name == "lon";
    const std::string other = name == "lat" ? "lon" : "lat";
    std::vector<std::string> args{"--" + name, c.text};
    // Both branches spell out the list type because a bare brace list has no type that `?:` could
    // choose between.
    args.insert(args.end(), station ? std::initializer_list<std::string>{"--" + other, "0"}
                                    : std::initializer_list<std::string>{"--locator", "JO62"});
    LiveSettings from_command_line;
    const std::string refused_command_line = configure("", args, from_command_line);
    // For a latitude or longitude the file holds both lines and the arguments below stay empty; a
    // station option there would replace the pair under test. For the other options the station
    // comes from the command line.
    const std::string file = name + " = " + c.text + "\n" + (station ? other + " = 0\n" : "");
    LiveSettings from_file;
    const std::string refused_file =
        configure(file, station ? std::vector<std::string>{} : std::vector<std::string>{"--locator", "JO62"},
                  from_file);
    if (c.value) {
      EXPECT_EQ(refused_command_line, "");
      EXPECT_EQ(refused_file, "");
      EXPECT_DOUBLE_EQ(c.read(from_command_line), *c.value);
      EXPECT_DOUBLE_EQ(c.read(from_file), *c.value);
    } else {
      // The quoted value is searched for anywhere in the message, since what stands before it
      // differs: the option with its dashes here, the file, line and bare name for the file.
      EXPECT_NE(refused_command_line.find("'" + std::string(c.text) + "' is not"), std::string::npos)
          << refused_command_line;
      EXPECT_NE(refused_file.find("'" + std::string(c.text) + "' is not"), std::string::npos) << refused_file;
    }
  }
}

TEST(LiveOptions, a_hash_after_a_blank_starts_a_comment_in_the_file) {
  // A null `locator` marks a refusal, and only then is `message_start` compared.
  struct Case {
    std::string_view text;
    const char* locator;  // the locator read, or nullptr for a refusal
    const char* message_start;
  };
  // The comment is cut off before the line is taken apart. `locator # = JN58td` therefore loses
  // its equals sign and is no setting, and `locator = # none` is left with an empty value. In
  // `JN58td#home` no blank precedes the hash, so it stays in the value and spoils the locator.
  const Case cases[] = {
      {"locator = JN58td # home\n", "JN58td", ""},
      {"locator = JN58td\t# home # and more\n", "JN58td", ""},
      {"locator = JN58td   #\n", "JN58td", ""},
      {"# the station\n   # indented\n\t#tabbed\nlocator = JN58td\n", "JN58td", ""},
      {"locator = JN58td#home\n", nullptr, "live.conf:1: locator: 'JN58td#home' is not"},
      {"locator # = JN58td\n", nullptr, "live.conf:1: 'locator' is not 'name = value'"},
      {"locator = # none\n", nullptr, "live.conf:1: locator: no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LiveSettings s;
    const auto e = read_config_text(c.text, "live.conf", s);
    if (c.locator) {
      ASSERT_FALSE(e.has_value()) << e->text;
      EXPECT_EQ(s.station_input.locator_text, c.locator);
    } else {
      ASSERT_TRUE(e.has_value());
      EXPECT_EQ(e->text.rfind(c.message_start, 0), 0u) << e->text;
    }
  }
  // A '#' inside a device path is the path's.
  LiveSettings s;
  // Both uses of the sign in one line: the hash in `usb-#1` follows a dash and is kept, the one
  // before `the mast` follows a blank and ends the value.
  ASSERT_FALSE(read_config_text("rotator = 2,/dev/serial/by-id/usb-#1 # the mast\n", "live.conf", s));
  EXPECT_EQ(s.rotator.spec.device, "/dev/serial/by-id/usb-#1");
}

// Every setting, as text, to compare two readings of the same options.
std::string describe(const LiveSettings& s) {
  // Seventeen significant digits tell any two different doubles apart. With the stream's usual
  // six, two readings that differ slightly would give the same text.
  std::ostringstream out;
  out.precision(17);
  // Absent values are written as -999, or as -1 for a time or frequency, so that "not given"
  // differs from a given 0. A setting left out of this text is invisible to the comparison, so a
  // new one has to be added here.
  const StationInput& in = s.station_input;
  out << static_cast<int>(in.origin) << '|' << (in.locator_point ? in.locator_point->lat_deg : -999) << ','
      << (in.locator_point ? in.locator_point->lon_deg : -999) << '|' << in.locator_text << '|'
      << in.lat_deg.value_or(-999) << '|' << in.lat_text << '|' << in.lon_deg.value_or(-999) << '|'
      << in.lon_text << '|' << s.height_m << '|' << (s.dx ? s.dx->lat_deg : -999) << ','
      << (s.dx ? s.dx->lon_deg : -999) << '|' << s.dx_text << '|' << s.dx_height_m << '|' << s.freq_mhz << '|' << s.min_el_deg << '|'
      << s.dut1_s << '|' << s.every_s << '|' << s.at.value_or(-1) << '|' << s.speed << '|' << s.once
      << s.help << s.version << '|';
  out << s.sked_mhz.value_or(-1) << '|' << static_cast<int>(s.doppler) << '|'
      << s.period.period_s << ',' << static_cast<int>(s.period.tx) << s.period_given << '|' << s.lo.mhz
      << ',' << s.lo.high << '|' << s.rig_offset_hz << '|' << s.freq_given << '|';
  out << static_cast<int>(s.refraction.model) << ',' << s.refraction.pressure_hpa << ','
      << s.refraction.temperature_c << '|';
  const rotator::RotatorSettings& r = s.rotator;
  out << r.given << '|' << r.spec.model << '|' << r.spec.device << '|';
  for (const auto& [key, value] : r.spec.conf) out << key << '=' << value << ';';
  const rotator::PointingSettings& p = r.pointing;
  out << '|' << p.offset.az_deg << ',' << p.offset.el_deg << '|' << p.step_deg << '|'
      << [&] {
           // A lambda called on the spot lets the loop over the windows run in the middle of one
           // chain of output.
           std::ostringstream windows;
           for (const auto& w : p.move_windows) windows << w.first_second << '-' << w.last_second << ' ';
           return windows.str();
         }()
      << '|' << (p.az_range ? p.az_range->min_deg : -999) << ',' << (p.az_range ? p.az_range->max_deg : -999) << '|'
      << (p.el_range ? p.el_range->min_deg : -999) << ',' << (p.el_range ? p.el_range->max_deg : -999) << '|'
      << (p.park ? p.park->az_deg : -999) << ',' << (p.park ? p.park->el_deg : -999) << '|' << p.park_on_exit << '|'
      << p.stall_seconds << '|';
  const radio::RadioSettings& rig = s.radio;
  out << rig.given << '|' << rig.spec.model << '|' << rig.spec.device << '|';
  for (const auto& [key, value] : rig.spec.conf) out << key << '=' << value << ';';
  out << '|' << rig.step_hz << '|';
  // The height of a listed DX may be absent, which is written differently from a height of 0.
  for (const DxInput& d : s.dx_list) {
    out << d.call << '=' << d.text << '@' << d.point.lat_deg << ',' << d.point.lon_deg << ','
        << d.height_m.value_or(-999) << ';';
  }
  const PlanSettings& plan = s.plan;
  out << '|' << plan.days << '|';
  for (const std::string& f : plan.dx_files) out << f << ';';
  out << '|' << plan.dx_min_el_deg.value_or(-999) << '|' << plan.horizon_file << '|' << plan.chart_file;
  return out.str();
}

// The test walks the program's own table of options, so a new option is covered as soon as it is
// in the table. It needs an entry in the map below, with a value that differs from the default.
TEST(LiveOptions, a_setting_reads_alike_from_the_file_and_the_command_line) {
  // A value for every option that may stand in the file.
  const std::map<std::string, std::string> values = {
      {"locator", "JO62qm"},    {"lat", "52:30N"},        {"lon", "1:30W"},
      {"height", "-12.5"},      {"dx", "40.5,-75"},       {"freq", "10368.1"},
      {"dx-height", "350"},
      {"min-el", "5"},          {"dut1", "-0.3"},         {"every", "2.5"},
      {"rotator", "2,h:4533"},  {"rotator-conf", "a=1"},  {"offset", "-1.5,0.25"},
      {"step", "0.5"},          {"move-seconds", "55-4"}, {"az-range", "0,450"},
      {"el-range", "5,85"},     {"park", "180,0"},        {"park-on-exit", ""},
      {"stall", "45"},          {"refraction", "optical"}, {"pressure", "950.5"},
      {"temperature", "-5"},    {"sked", "10368.1"},      {"doppler", "cfom"},
      {"period", "30"},         {"tx", "odd"},            {"lo", "10224,high"},
      {"rig-offset", "-120"},   {"rig", "2,h:4532"},      {"rig-conf", "b=2"},
      {"rig-step", "2.5"},      {"dx-file", "dx.csv"},    {"dx-min-el", "7.5"},
      {"horizon", "horizon.txt"},
  };
  for (const auto& o : live_options()) {
    // Options that exist only on the command line, such as `at` and `once`, have no reading from
    // the file to compare.
    if (!o.in_file) continue;
    SCOPED_TRACE(o.name);
    const auto value = values.find(o.name);
    // An option of the file without an entry in the map stops the test here, with its name in the
    // trace.
    ASSERT_NE(value, values.end()) << "a value to try";
    LiveSettings from_file;
    // The blanks, the tab and the carriage return must all be trimmed, or the two readings would
    // differ. An option without a value is written as `yes` in the file and stands bare on the
    // command line, so the empty text for `park-on-exit` in the map is not used.
    const std::string line = "  " + std::string(o.name) + " =\t" + (o.takes_value() ? value->second : "yes") + " \r\n";
    // Neither reading goes through `check_settings`. That lets an option stand alone here although
    // it needs a second one in use, as `doppler` needs `sked`.
    ASSERT_FALSE(read_config_text(line, "live.conf", from_file)) << line;
    LiveSettings from_command_line;
    std::vector<std::string> args{"--" + std::string(o.name)};
    if (o.takes_value()) args.push_back(value->second);
    ASSERT_FALSE(read_command_line(args, from_command_line));
    // The station group and the lists remember their source; everything
    // else is alike.
    from_file.station_input.origin = from_command_line.station_input.origin;
    EXPECT_EQ(describe(from_file), describe(from_command_line));
    // Two readings that both ignored the option would be equal as well; the comparison with
    // untouched settings rules that out.
    EXPECT_NE(describe(from_file), describe(LiveSettings{})) << "the option set something";
  }
}

TEST(LiveOptions, the_rotators_options_apply_and_refuse_from_the_live_table) {
  LiveSettings s;
  // In the first file line only the first equals sign divides name from value, so
  // `serial_speed=9600` arrives whole and is split again as a key and its value. `--park-on-exit`
  // passes although its park position is in the file, because the check sees both sources
  // together.
  ASSERT_EQ(configure("rotator-conf = serial_speed=9600\npark = 180,0\n",
                      {"--locator", "JO62", "--min-el", "7", "--rotator", "603,/dev/ttyUSB0", "--park-on-exit",
                       "--move-seconds=50-59"},
                      s),
            "");
  EXPECT_TRUE(s.rotator.given);
  EXPECT_EQ(s.rotator.spec.model, 603);
  EXPECT_EQ(s.rotator.spec.device, "/dev/ttyUSB0");
  ASSERT_EQ(s.rotator.spec.conf.size(), 1u);
  EXPECT_EQ(s.rotator.spec.conf[0].second, "9600");
  ASSERT_TRUE(s.rotator.pointing.park);
  EXPECT_DOUBLE_EQ(s.rotator.pointing.park->az_deg, 180.0);
  EXPECT_TRUE(s.rotator.pointing.park_on_exit);
  ASSERT_EQ(s.rotator.pointing.move_windows.size(), 1u);
  EXPECT_EQ(s.rotator.pointing.move_windows[0].first_second, 50);
  // Windows as a list, from the file as from the command line.
  LiveSettings listed;
  // These go into settings of their own because the check of the minimum elevation below still
  // reads `s` from the first call.
  ASSERT_EQ(configure("move-seconds = 25-29,55-59\n", {"--locator", "JO62", "--rotator", "603,/dev/ttyUSB0"}, listed),
            "");
  ASSERT_EQ(listed.rotator.pointing.move_windows.size(), 2u);
  EXPECT_EQ(listed.rotator.pointing.move_windows[0].first_second, 25);
  EXPECT_EQ(listed.rotator.pointing.move_windows[1].last_second, 59);
  // The checks give the rotator the minimum elevation.
  EXPECT_DOUBLE_EQ(s.rotator.pointing.min_el_deg, 7.0);
  // Without --rotator the options are read, and no rotator is driven.
  ASSERT_EQ(configure("", {"--locator", "JO62", "--step", "2"}, s), "");
  EXPECT_FALSE(s.rotator.given);

  // Here the whole message is compared, unlike the prefixes in the other tests. A flag takes yes
  // or no in the file but no value on the command line. Cases refused while reading need no
  // station, since `check_settings` is not reached.
  const struct {
    std::string file;
    std::vector<std::string> args;
    const char* message;
  } refusals[] = {
      {"", {"--locator", "JO62", "--step", "0"}, "--step: '0' is not DEGREES: a number above 0 and at most 90"},
      {"", {"--locator", "JO62", "--rotator", "two"},
       "--rotator: 'two' is not MODEL[,DEVICE]: a Hamlib rotator model number (rotctl -l) and its device, "
       "a serial port or HOST:PORT of rotctld"},
      {"stall = 0\n", {}, "live.conf:1: stall: '0' is not SECONDS: a number above 0"},
      {"park-on-exit = on\n", {}, "live.conf:1: park-on-exit: 'on' is not yes or no"},
      {"", {"--park-on-exit=yes"}, "option '--park-on-exit' takes no value"},
      {"", {"--locator", "JO62", "--park-on-exit"}, "--park-on-exit needs --park AZ,EL"},
      {"park-on-exit = yes\n", {"--locator", "JO62"}, "--park-on-exit needs --park AZ,EL"},
      // The station is checked first.
      {"", {"--park-on-exit"}, "no station: give --locator, or --lat and --lon (or set them in live.conf)"},
  };
  for (const auto& c : refusals) EXPECT_EQ(configure(c.file, c.args, s), c.message);
}

// The two directories are passed as arguments, so the result does not depend on the environment
// the test runs in. With neither of them the path is empty.
TEST(LiveOptions, finds_the_file_under_xdg_config_home_or_home) {
  EXPECT_EQ(config_file_path("/x/cfg", "/home/op"), "/x/cfg/moontrack/live.conf");
  EXPECT_EQ(config_file_path(nullptr, "/home/op"), "/home/op/.config/moontrack/live.conf");
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  EXPECT_EQ(config_file_path("cfg", "/home/op"), "/home/op/.config/moontrack/live.conf");
  EXPECT_EQ(config_file_path(nullptr, nullptr), "");
}

TEST(LiveOptions, a_missing_file_is_no_error_but_an_unreadable_one_is) {
  LiveSettings s;
  EXPECT_FALSE(read_config_file("/nonexistent/moontrack/live.conf", s).has_value());
  // `mkdtemp` writes the name it chose over the six X's, so this has to be an array that can be
  // changed and not a pointer to a literal.
  char dir[] = "/tmp/live-conf-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/live.conf";
  // The stream is a temporary: it is closed at the end of this statement, so the text is in the
  // file before the next line reads it.
  std::ofstream(path) << "locator = JO62\n";
  EXPECT_FALSE(read_config_file(path, s).has_value());
  EXPECT_EQ(s.station_input.locator_text, "JO62");
  // A directory exists but cannot be read as a file, so it must not pass for a missing one.
  const auto as_dir = read_config_file(dir, s);
  ASSERT_TRUE(as_dir.has_value());
  EXPECT_NE(as_dir->text.find("cannot read"), std::string::npos);
  if (geteuid() != 0) {  // root reads anything
    chmod(path.c_str(), 0);
    const auto e = read_config_file(path, s);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->text, path + ": cannot read: Permission denied");
  }
  // Removing a file depends on the rights to its directory, not on its own, so the mode of 0 set
  // above does not matter. The file has to go first, since `rmdir` removes only an empty
  // directory.
  unlink(path.c_str());
  rmdir(dir);
}

TEST(LiveOptions, help_fits_79_columns) {
  const std::string h = help_text();
  std::size_t from = 0;
  // The length of a line is the distance from its start to its newline, which is not counted. The
  // text has to end in a newline: `nl + 1` then equals the size after the last line and ends the
  // loop.
  while (from < h.size()) {
    const std::size_t nl = h.find('\n', from);
    EXPECT_LE(nl - from, 79u) << h.substr(from, nl - from);
    from = nl + 1;
  }
}

}  // namespace
}  // namespace moontrack
