// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's station files and horizon profile: what a line gives, and
// what is skipped or refused with the file and line named.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "live/horizon_file.h"
#include "live/station_file.h"

namespace moontrack {
namespace {

using namespace std::literals;

// Each line writes its station differently: blank or comma or tab between fields, quotes, a
// comment behind, a CRLF ending, a locator or a latitude and longitude. What follows the position
// is passed over unless it is an option such as min-el=10, so 1296 and the dish of K1XX leave no
// trace in the result.
TEST(StationFile, reads_own_lines_and_list_lines_by_their_first_two_fields) {
  const std::string text =
      "# the club's list\n"
      "\n"
      "DL1ABC JO62qm\n"
      "K1XX,FN20,1296,3m dish,\"QRV 23 cm\"   # a list line\n"
      "VK2/G4AAA/P  -33.9, 151.2@40  min-el=10\r\n"
      "\"ZS6XX\",\"KG33\"\n"
      "W1AW 41:43N 72:44W\n"
      "OH2AB\tKP20\tmin-el=-2.5 more fields here\n";
  // The last two arguments are the elevation limit and the height for lines that give none.
  // VK2/G4AAA/P overrides both, with @40 and min-el=10, while OH2AB overrides only the limit and
  // keeps 25.
  const StationList list = read_station_text(text, "dx.csv", 3.0, 25.0);
  // Comparing with an empty vector, not asking empty(), makes a failure print the messages of the
  // skipped lines.
  EXPECT_EQ(list.skipped, std::vector<std::string>{});
  struct Expected {
    const char* call;
    double lat, lon, height_m, min_el;
    const char* source;
  };
  // The source counts every physical line, comments and blanks too, so the first station is
  // dx.csv:3. W1AW's 72:44W becomes -(72 + 44/60) = -72.733333, as west is negative.
  const Expected expected[] = {
      {"DL1ABC", 52.520833, 13.375, 25.0, 3.0, "dx.csv:3"},
      {"K1XX", 40.5, -75.0, 25.0, 3.0, "dx.csv:4"},
      {"VK2/G4AAA/P", -33.9, 151.2, 40.0, 10.0, "dx.csv:5"},
      {"ZS6XX", -26.5, 27.0, 25.0, 3.0, "dx.csv:6"},
      {"W1AW", 41.716667, -72.733333, 25.0, 3.0, "dx.csv:7"},
      {"OH2AB", 60.5, 25.0, 25.0, -2.5, "dx.csv:8"},
  };
  // This must stop the test on a mismatch, because the loop indexes `expected` by the number of
  // stations read.
  ASSERT_EQ(list.stations.size(), std::size(expected));
  for (std::size_t i = 0; i < list.stations.size(); ++i) {
    const plan::PlanStation& s = list.stations[i];
    SCOPED_TRACE(expected[i].call);
    EXPECT_EQ(s.call, expected[i].call);
    // The table rounds to six decimals, an error of up to 5e-7, so the tolerance has to be wider
    // than that.
    EXPECT_NEAR(s.lat_deg, expected[i].lat, 1e-6);
    EXPECT_NEAR(s.lon_deg, expected[i].lon, 1e-6);
    EXPECT_DOUBLE_EQ(s.height_m, expected[i].height_m);
    EXPECT_DOUBLE_EQ(s.min_el_deg, expected[i].min_el);
    EXPECT_EQ(s.source, expected[i].source);
  }
}

TEST(StationFile, skips_lines_that_are_no_station_naming_file_line_and_why_and_keeps_the_rest) {
  const std::string text =
      "Call,Locator,Name\n"
      "DL1ABC JO62qm\n"
      "K1XX\n"
      "G4AAA ZZ99\n"
      "W1AW 95.0,10\n"
      "OH2AB KP20 min-el=95\n"
      "ON4XX JO20\0 x\n"
      "PA3ZZ JO22\n"s;
  const StationList list = read_station_text(text, "dx.csv", 0.0, 0.0);
  ASSERT_EQ(list.stations.size(), 2u);
  EXPECT_EQ(list.stations[0].call, "DL1ABC");
  EXPECT_EQ(list.stations[1].call, "PA3ZZ");
  EXPECT_EQ(list.stations[1].source, "dx.csv:8");
  const std::vector<std::string> skipped = {
      "dx.csv:1: skipped: 'Call' is not a call sign",
      "dx.csv:3: skipped: no locator or latitude,longitude after the call sign",
      "dx.csv:4: skipped: 'ZZ99' is not a locator or latitude,longitude",
      "dx.csv:5: skipped: '95.0 10' is not a locator or latitude,longitude",
      "dx.csv:6: skipped: min-el: '95' is not an elevation in degrees from -5 to 90",
      "dx.csv:7: skipped: not a line of text",
  };
  EXPECT_EQ(list.skipped, skipped);
}

TEST(HorizonFile, reads_points_sorted_by_azimuth_with_north_at_360_as_at_0) {
  // The points are out of order, and 360 is stored as 0, so it moves from fourth place to the
  // front. 180 and 185 share an elevation and both stay.
  const Result<plan::HorizonProfile> p =
      read_horizon_text("# trees to the south\n180 12.5\n 90,3   # the barn\n\n270 , 0\n360 4\n185 12.5\r\n",
                        "horizon.txt");
  ASSERT_TRUE(p.ok()) << p.fault().text;
  const std::vector<std::pair<double, double>> expected = {{0, 4}, {90, 3}, {180, 12.5}, {185, 12.5}, {270, 0}};
  ASSERT_EQ(p->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ((*p)[i].az_deg, expected[i].first);
    EXPECT_DOUBLE_EQ((*p)[i].el_deg, expected[i].second);
  }
  // A file with comments alone is a valid, empty profile and not a fault.
  const Result<plan::HorizonProfile> none = read_horizon_text("# nothing in the way\n", "h");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST(HorizonFile, refuses_a_line_that_is_no_point_naming_file_and_line) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"90 5\n180\n", "h.txt:2: '180' is not an azimuth and an elevation, e.g. 135 12.5"},
      {"90 5 7\n", "h.txt:1: '90 5 7' is not an azimuth and an elevation, e.g. 135 12.5"},
      {"\n361 5\n", "h.txt:2: '361' is not an azimuth in degrees from 0 to 360"},
      {"-1 5\n", "h.txt:1: '-1' is not an azimuth in degrees from 0 to 360"},
      {"90 91\n", "h.txt:1: '91' is not an elevation in degrees from -5 to 90"},
      {"north 5\n", "h.txt:1: 'north' is not an azimuth in degrees from 0 to 360"},
  };
  for (const auto& c : cases) {
    const Result<plan::HorizonProfile> p = read_horizon_text(c.text, "h.txt");
    ASSERT_FALSE(p.ok()) << c.text;
    EXPECT_EQ(p.fault().text, c.message);
  }
}

}  // namespace
}  // namespace moontrack

namespace moontrack {
namespace {

// The example block (.nf to .fi) of the manual page's section `title`, with
// roff's escaped minus read back.
std::string manual_example(const std::string& title) {
  // If the file can't be opened, `man` stays empty, the heading isn't found and the result is an
  // empty string, which the test below asserts against.
  std::ifstream file(std::string(MOONTRACK_SOURCE_DIR) + "/docs/moontrack-live.1.in");
  std::stringstream raw;
  raw << file.rdbuf();
  const std::string man = raw.str();
  // The newline belongs to the search, so that a longer title beginning with the same words
  // doesn't match.
  const std::size_t section = man.find(".SH " + title + "\n");
  if (section == std::string::npos) return {};
  const std::size_t from = man.find(".ft CR\n", section);
  // The newline directly after .ft keeps this from matching the opening .ft CR.
  const std::size_t to = man.find(".ft\n", from);
  if (from == std::string::npos || to == std::string::npos) return {};
  // 7 is the length of ".ft CR\n", so the text starts on the line after it.
  std::string text = man.substr(from + 7, to - from - 7);
  // Erasing the backslash leaves the minus at `at`, where the next search goes on.
  for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
  return text;
}

TEST(StationFile, the_manual_pages_examples_read_whole) {
  const std::string stations = manual_example("STATION FILES");
  ASSERT_FALSE(stations.empty());
  const StationList list = read_station_text(stations, "example", 0.0, 0.0);
  // With nothing skipped and the count below, each example line is accounted for. The counts here
  // and for the horizon must follow any change to the manual's examples.
  EXPECT_EQ(list.skipped, std::vector<std::string>{});
  EXPECT_EQ(list.stations.size(), 4u);
  const std::string horizon = manual_example("HORIZON FILES");
  ASSERT_FALSE(horizon.empty());
  const Result<plan::HorizonProfile> profile = read_horizon_text(horizon, "example");
  ASSERT_TRUE(profile.ok()) << profile.fault().text;
  EXPECT_EQ(profile->size(), 5u);
}

}  // namespace
}  // namespace moontrack
