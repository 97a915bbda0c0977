// SPDX-License-Identifier: GPL-3.0-or-later
// The rig's row on the live screen, on a pseudo-terminal, with Hamlib's
// dummy rig behind rigctld: its state as the periods turn from receive to
// transmit, what it reads back (the same frequencies the daemon reports, and
// the ones the radio row says to dial), and no row over the terminal's width.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/live_program.h"
#include "radio/rig_device.h"
#include "radio/rigctld_daemon.h"
#include "rotator/rotctld_daemon.h"
#include "terminal/vt_screen.h"

namespace moontrack::e2e {
namespace {

using namespace std::chrono_literals;
using harness::Child;
using harness::TerminalSize;

std::string find_row(const test::VtScreen& vt, const std::string& start) {
  for (int r = 0; r < vt.height; ++r) {
    const std::string row = test::row_text(vt, r);
    if (row.rfind(start, 0) == 0) return row;
  }
  return {};
}

// The number in MHz after `label` in `row`, in Hz; 0 where there is none.
double hz_after(const std::string& row, const std::string& label) {
  const std::size_t at = row.find(label);
  if (at == std::string::npos) return 0.0;
  return std::strtod(row.c_str() + at + label.size(), nullptr) * 1e6;
}

// The screen once `word` has appeared after byte `from`, and quiet.
test::VtScreen screen_at(Child& s, TerminalSize size, const std::string& word, std::size_t from = 0) {
  EXPECT_TRUE(s.read_until(word, 30s, from)) << s.screen();
  s.read_for(150ms);
  test::VtScreen vt = test::make_screen(size.columns, size.rows);
  // From the last full redraw on.
  const std::string& bytes = s.screen();
  const std::size_t clear = bytes.rfind("\x1b[H\x1b[2J");
  test::feed(vt, clear == std::string::npos ? bytes : bytes.substr(clear));
  return vt;
}

TEST(LiveRadioScreen, the_rig_row_shows_its_state_and_its_frequencies_within_the_width) {
  SKIP_WITHOUT_LIVE();
  if (!radio::rig_support_built()) GTEST_SKIP() << "this build has no Hamlib (Debian: libhamlib-dev)";
  const std::string rigctld = radio::test::find_rigctld();
  if (rigctld.empty()) GTEST_SKIP() << "rigctld not found (Debian: libhamlib-utils)";
  // The whole screen, and one that has room for the rig's state and
  // frequencies but not its name.
  const TerminalSize sizes[] = {{24, 80}, {20, 60}};
  for (const TerminalSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const int port = rotator::test::pick_loopback_port();
    radio::test::RigctldDaemon daemon(rigctld, port);
    ASSERT_TRUE(daemon.running());
    // A second of receive before the transmit period of 10:02.
    Child s(live_program({"--locator", "QF22", "--dx", "FN20", "--sked", "10368", "--doppler", "cfom", "--lo", "10224",
                          "--rig", "2," + daemon.device(), "--at", "2026-12-21T10:01:56Z", "--speed", "2"},
                         scratch_folder())
                .on_terminal(size));
    const test::VtScreen receiving = screen_at(s, size, "TRACKING, split");
    const std::size_t from = s.screen().size();
    const test::VtScreen sending = screen_at(s, size, "TRANSMITTING, split", from);
    for (const test::VtScreen* vt : {&receiving, &sending}) {
      EXPECT_EQ(vt->unexpected, 0);
      EXPECT_EQ(vt->auto_wraps, 0);
      EXPECT_EQ(vt->scrolls, 0);
    }
    const std::string rx_row = find_row(receiving, "Rig  ");
    const std::string tx_row = find_row(sending, "Rig  ");
    EXPECT_NE(rx_row.find("  TRACKING, split"), std::string::npos) << rx_row;
    EXPECT_NE(tx_row.find("  TRANSMITTING, split"), std::string::npos) << tx_row;
    // Receive as the daemon has it now (the echo moves under a hertz a
    // second); transmit as set before the period, and as the radio row says
    // to dial it.
    const auto rig_rx = daemon.frequency();
    const auto rig_tx = daemon.split_frequency();
    ASSERT_TRUE(rig_rx && rig_tx);
    EXPECT_NEAR(hz_after(tx_row, " reads "), *rig_rx, 2.0) << tx_row;
    EXPECT_NEAR(hz_after(tx_row, "/"), *rig_tx, 0.5) << tx_row;
    const std::string dial = find_row(sending, "Radio RX ");
    EXPECT_NEAR(hz_after(dial, "  TX "), *rig_tx, 1.0) << dial;
    s.send("q");
    EXPECT_EQ(s.wait(30s).exit_status, 0);
  }
}

}  // namespace
}  // namespace moontrack::e2e
