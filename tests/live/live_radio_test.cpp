// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "live/live_radio.h"
#include <sstream>

namespace moontrack {
namespace {

// Fills in rig statuses by hand and checks the two forms they are shown in: screen rows of a
// limited width and comma-separated columns. tracking() gives the usual status, which the row test
// copies and alters for a transmitting and a lost rig. The row test checks what is kept whole as
// room runs out; the column test finds values by their heading, so it first makes sure that
// headings and values are equal in number. The set times are counted from t0.
constexpr double t0 = 1797836519.0;  // 2026-12-21 07:01:59 UTC

// The columns after the leading comma.
std::vector<std::string> columns(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text.substr(1));
  std::string field;
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline yields nothing after a final comma, so the empty last column is added here: ",a,"
  // gives "a" and "". Without it a row ending in an empty value would seem one column short.
  if (!text.empty() && text.back() == ',') out.emplace_back();
  return out;
}

radio::RigStatus tracking() {
  radio::RigStatus s;
  s.state = radio::RigState::tracking;
  s.split = true;
  s.rx_set_hz = 10368012654.0;
  s.rx_set_time_s = t0 - 3.4;
  s.tx_set_hz = 10368000000.0;
  // 0.6 s into second 59: the texts must show 07:01:59, cut and not rounded to 07:02:00. The
  // receive time, 07:01:55.6, is shown as 07:01:55 in the same way.
  s.tx_set_time_s = t0 + 0.6;
  s.read_hz = 10368012654.0;
  s.read_tx_hz = 10368000000.0;
  s.ptt = false;
  s.sets = 7;
  return s;
}

TEST(RadioRows, keep_the_state_and_what_the_rig_reads_at_every_width) {
  radio::RigStatus transmitting = tracking();
  transmitting.state = radio::RigState::transmitting;
  radio::RigStatus lost = tracking();
  lost.state = radio::RigState::lost;
  lost.fault = Fault::device("Communication timed out", -5);
  lost.retry_pause_s = 8.0;
  struct Case {
    const char* what;
    radio::RigStatus status;
    std::string name;
    std::size_t width;
    std::vector<std::string> kept;  // pieces each row 0 must hold whole
  };
  const std::string long_name = "model 2 (NET rigctl) at shack-computer.example.org:4532";
  // The label takes 11 columns and "TRACKING, split  reads ..." takes 48, exactly 59 together.
  // TRANSMITTING is four letters longer, which would make 63, so the label's eight blanks shrink
  // to two and the row comes to 57.
  const Case cases[] = {
      {"tracking", tracking(), "model 1 (Dummy)", 79, {"TRACKING, split", "reads 10368.012654/10368.000000"}},
      {"a long name gives way", tracking(), long_name, 79, {"TRACKING, split", "reads 10368.012654/10368.000000", ":4532"}},
      {"lost, with why and the pause", lost, long_name, 79,
       {"LOST (Communication timed out), reopening every 8 s"}},
      // A 60-column terminal: no room for the name, then none for the
      // label's blanks either.
      {"no room for the name", tracking(), long_name, 59, {"Rig        TRACKING, split  reads 10368.012654/10368.000000"}},
      {"nor for the blanks", transmitting, long_name, 59, {"Rig  TRANSMITTING, split  reads 10368.012654/10368.000000"}},
  };
  for (const Case& c : cases) {
    const auto rows = radio_rows(c.name, c.status, "07:01:50 transmitting: held", c.width);
    ASSERT_EQ(rows.size(), 2u) << c.what;
    for (const auto& row : rows) EXPECT_LE(row.size(), c.width) << c.what << ": " << row;
    for (const auto& piece : c.kept) EXPECT_NE(rows[0].find(piece), std::string::npos) << c.what << ": " << rows[0];
  }
  const auto rows = radio_rows("model 1 (Dummy)", tracking(), "", 79);
  // The second the transmit frequency went out in, as the lines give it.
  EXPECT_EQ(rows[1], "Rig sent   RX 10368.012654 07:01:55  TX 10368.000000 07:01:59");
}

TEST(RadioFields, one_column_under_each_heading) {
  const auto header = columns(radio_header());
  const auto fields = columns(radio_fields(tracking(), 1.0));
  ASSERT_EQ(fields.size(), header.size());
  // The name must be one of the headings: for an unknown one find returns the end, and the index
  // would lie past the last field.
  const auto at = [&](const std::string& name) {
    return fields[static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin())];
  };
  EXPECT_EQ(at("rig_state"), "tracking");
  EXPECT_EQ(at("rig_tx_set_hz"), "10368000000");
  EXPECT_EQ(at("rig_tx_set_utc"), "2026-12-21T07:01:59Z");
  EXPECT_EQ(at("rig_ptt"), "0");
  // A rig that cannot say, and no status yet: empty, not 0.
  radio::RigStatus unknown;
  // The default status has no known PTT state, unlike tracking(), whose PTT is known to be off and
  // is written as 0.
  const auto empty = columns(radio_fields(unknown, std::nullopt));
  ASSERT_EQ(empty.size(), header.size());
  EXPECT_EQ(empty.back(), "");
  EXPECT_EQ(empty[static_cast<std::size_t>(std::find(header.begin(), header.end(), "rig_ptt") - header.begin())], "");
}

}  // namespace
}  // namespace moontrack
