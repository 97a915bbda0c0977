// SPDX-License-Identifier: GPL-3.0-or-later
// The sked on the screen and in the lines: the frequencies to dial with
// and without a sked, the period indicator for each transmit choice, and a
// line with as many fields as its header has columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "live/live_screen.h"
#include "live/record_lines.h"
#include "live/sked_text.h"

namespace moontrack {
namespace {

constexpr double hour = 1741986000.0;  // 2025-03-14T21:00:00Z

// An update 10 s into the hour with a sked fixture: a 10368.1 MHz sked on a
// high-side 144 MHz IF, receiving 12.5 kHz above it.
LiveState update(bool with_sked, radio::TxChoice tx) {
  LiveState s;
  s.at = hour + 10.0;
  SkedState& k = s.sked.emplace();
  k.mode = DopplerMode::cfom;
  k.ptt = tx == radio::TxChoice::ptt;
  k.period = radio::period_at(s.at, radio::PeriodSettings{60.0, tx});
  if (with_sked) {
    k.sked_hz = 10368.1e6;
    k.frequencies = RadioFrequencies{10368.1125e6, 10368.0875e6, 144.0875e6, 144.1125e6};
    k.tx_for = hour + 90.0;
  }
  return s;
}

TEST(SkedText, shows_what_to_dial_and_the_period_under_way) {
  struct Case {
    const char* name;
    bool with_sked;
    radio::TxChoice tx;
    const char* first_row;   // its start
    const char* second_row;  // its words after the blanks
  };
  const Case cases[] = {
      {"receiving", true, radio::TxChoice::odd,
       "Sked 10368.100000 MHz cfom  RF RX 10368.112500  TX 10368.087500",
       "Radio RX 144.087500  TX 144.112500 MHz|RX period 0, TX in 50 s"},
      {"transmitting", true, radio::TxChoice::even, "Sked 10368.100000 MHz cfom",
       "Radio RX 144.087500  TX 144.112500 MHz|TX period 0, RX in 50 s"},
      {"the PTT decides", true, radio::TxChoice::ptt, "Sked 10368.100000 MHz cfom",
       "Radio RX 144.087500  TX 144.112500 MHz|Period 0 (PTT), next in 50 s"},
      {"periods without a sked", false, radio::TxChoice::odd, "Sked       none (give --sked)",
       "|RX period 0, TX in 50 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows = sked_rows(update(c.with_sked, c.tx));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind(c.first_row, 0), 0u) << rows[0];
    // The period stands at column 40, as the screen's second column.
    std::string second = rows[1];
    const std::size_t end = std::min<std::size_t>(40, second.size());
    second = second.substr(0, second.find_last_not_of(' ', end - 1) + 1) + "|" + second.substr(40);
    if (second.front() == ' ') second = second.substr(second.find('|'));
    EXPECT_EQ(second, c.second_row);
    for (const std::string& row : rows) EXPECT_LE(row.size(), static_cast<std::size_t>(screen_width));
  }
}

TEST(SkedText, the_screen_has_the_sked_above_the_rotator_and_the_radio_below_it) {
  LiveSettings c;
  c.station = GeoPoint{52.5, 13.4};
  c.freq_mhz = c.sked_mhz.emplace(1296.05);
  c.doppler = DopplerMode::own_echo;
  const LivePlan plan = make_plan(c);
  const std::vector<std::string> rows = render_screen(compute_live_state(hour + 10.0, plan), plan);
  EXPECT_EQ(rows[sked_row].rfind("Sked 1296.050000 MHz own-echo  RF RX 1296.05", 0), 0u) << rows[sked_row];
  EXPECT_EQ(rows[sked_second_row].rfind("Radio RX 1296.05", 0), 0u) << rows[sked_second_row];
  EXPECT_NE(rows[sked_second_row].find("TX period 0, RX in 50 s"), std::string::npos);
  // A radio on 10 GHz itself takes more than the first column: the period
  // keeps two blanks from it.
  const std::vector<std::string> microwave = [] {
    LiveState s = update(true, radio::TxChoice::odd);
    s.sked->frequencies = RadioFrequencies{10368.1125e6, 10368.0875e6, 10368.1125e6, 10368.0875e6};
    return sked_rows(s);
  }();
  EXPECT_EQ(microwave[1], "Radio RX 10368.112500  TX 10368.087500 MHz  RX period 0, TX in 50 s");
  EXPECT_LE(microwave[0].size(), static_cast<std::size_t>(screen_width));
  // Without a sked or periods the rows stay blank, for the rotator's use.
  c.sked_mhz.reset();
  const LivePlan plain = make_plan(c);
  const std::vector<std::string> none = render_screen(compute_live_state(hour + 10.0, plain), plain);
  EXPECT_EQ(none[sked_row].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(none[sked_second_row].find_first_not_of(' '), std::string::npos);
}

TEST(SkedText, every_line_has_a_field_for_each_column) {
  const auto commas = [](const std::string& t) { return std::count(t.begin(), t.end(), ','); };
  const std::string header = record_header() + sked_header();
  for (const bool with_sked : {true, false}) {
    const LiveState s = update(with_sked, radio::TxChoice::odd);
    EXPECT_EQ(commas(record_line(s) + sked_fields(s)), commas(header)) << with_sked;
  }
  EXPECT_EQ(sked_fields(update(true, radio::TxChoice::odd)),
            ",10368100000.0,cfom,10368112500.0,10368087500.0,144087500.0,144112500.0,"
            "2025-03-14T21:01:30Z,0,rx,50.0");
  EXPECT_EQ(sked_fields(update(false, radio::TxChoice::ptt)), ",,,,,,,,0,ptt,50.0");
}

}  // namespace
}  // namespace moontrack
