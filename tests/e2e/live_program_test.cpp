// SPDX-License-Identifier: GPL-3.0-or-later
// The live program as a whole: its lines when not on a terminal, its
// refusals, and its screen on a pseudo-terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "live_program.h"
#include "terminal/vt_screen.h"

namespace moontrack::e2e {
namespace {

// Runs the built program end to end and checks its exit status, both output streams, the drawn
// screen and the terminal settings. Redirected cases go through run_live() and compare text; the
// column list below must match the program's header name for name and in order, since the checks
// pick fields by index. Screen cases hold a Child on a pseudo-terminal, read until a known text
// appears, then send a key or signal, or hang up, and look at how it ended. Each test uses fresh
// scratch folders, so no case sees another test's live.conf.
const std::string header =
    "time_utc,az_deg,el_deg,el_refracted_deg,distance_km,range_rate_m_s,gha_deg,dec_deg,"
    "echo_delay_s,path_loss_change_db,doppler_self_hz,rise_utc,set_utc,"
    "dx_az_deg,dx_el_deg,doppler_dx_hz,mutual,polarisation_offset_deg,"
    "window_open_utc,window_close_utc,"
    "sun_moon_angle_deg,sun_el_deg,moon_illuminated_pct,moon_waxing,lha_deg,topo_dec_deg,"
    "libration_spread_hz,path_loss_db,local_time,dx_local_time";

using harness::Child;
using harness::Result;
using harness::same_settings;

std::vector<std::string> fields(const std::string& line) { return harness::split_fields(line); }
std::vector<std::string> lines_of(const std::string& text) { return harness::split_lines(text, "\n"); }

struct OnceCase {
  std::vector<std::string> args;
  // Compared as a prefix, so a case may give fewer fields: the second gives only the time.
  std::string line_start;  // time, azimuth, elevation, refracted elevation
  // True when the arguments name a DX station, which decides whether the DX columns are filled.
  bool dx;
};

TEST(LiveProgram, once_at_a_fixed_time_writes_the_header_and_one_line) {
  SKIP_WITHOUT_LIVE();
  const std::string home = scratch_folder();
  const OnceCase cases[] = {
      {{"--lat", "52.479167", "--lon", "13.291667", "--once", "--at", "2025-03-14T21:30:00Z"},
       "2025-03-14T21:30:00Z,141.6201,29.3626,29.3945,", false},
      {{"--locator", "QF56", "--dx", "JO62qm", "--freq", "432", "--once", "--at",
        "2000-01-01T00:00:00Z"},
       "2000-01-01T00:00:00Z,", true},
  };
  for (const auto& c : cases) {
    const Result r = run_live(c.args, home);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    // Fatal on a mismatch, because lines[0] and lines[1] are indexed below.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1].rfind(c.line_start, 0), 0u) << lines[1];
    const auto f = fields(lines[1]);
    ASSERT_EQ(f.size(), fields(header).size());
    // Counting from zero, field 13 is dx_az_deg: filled with a DX station, empty without one.
    // Field 16 below is mutual.
    EXPECT_EQ(f[13].empty(), !c.dx);
    if (c.dx) {
      EXPECT_TRUE(f[16] == "yes" || f[16] == "no");
    }
    // Rise and set as ISO 8601 UTC to the second.
    EXPECT_EQ(f[11].size(), 20u);
    EXPECT_EQ(f[11].back(), 'Z');
  }
}

TEST(LiveProgram, lines_follow_every_interval_until_sigterm_ends_it) {
  SKIP_WITHOUT_LIVE();
  // The stop count of 4 includes the header, so SIGTERM goes out after three data lines, for 0,
  // 0.2 and 0.4 s.
  const Result r = run_live(
      {"--locator", "JO62", "--at", "2025-03-14T21:30:00Z", "--every", "0.2"}, scratch_folder(), 4);
  // The program must end by the signal itself, not catch it and exit with a status.
  EXPECT_EQ(r.term_signal, SIGTERM);
  const auto lines = lines_of(r.out);
  // At least four, not exactly four: more lines can come out before the signal takes effect.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], header);
  EXPECT_EQ(lines[1].substr(0, 21), "2025-03-14T21:30:00Z,");
  EXPECT_EQ(lines[3].substr(0, 21), "2025-03-14T21:30:00Z,");  // 0.4 s later, to the second
}

TEST(LiveProgram, help_and_version_go_to_standard_output_with_status_zero) {
  SKIP_WITHOUT_LIVE();
  const std::string home = scratch_folder();
  // Even with a broken configuration file.
  mkdir((home + "/moontrack").c_str(), 0700);
  // The control-byte test below gets status 2 for this same line, so status 0 here shows that
  // these two options are answered in spite of the file.
  std::ofstream(home + "/moontrack/live.conf") << "nonsense\n";
  const Result help = run_live({"--help"}, home);
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("Usage: moontrack-live", 0), 0u);
  EXPECT_EQ(help.err, "");
  const Result version = run_live({"--version"}, home);
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind("moontrack-live ", 0), 0u);
}

struct RefusalCase {
  std::vector<std::string> args;
  std::string file;  // live.conf, or none when empty
  // A leading '/' marks a path below the scratch folder, whose name is known only at run time.
  // Such a text is looked for after the folder's name, anywhere in the message; any other text
  // must open the message.
  std::string error_start;
};

TEST(LiveProgram, refusals_are_one_line_on_standard_error_with_status_two) {
  SKIP_WITHOUT_LIVE();
  const RefusalCase cases[] = {
      {{"--frob"}, "", "moontrack-live: unknown or ambiguous option '--frob'"},
      {{"--locator", "JO6Z"}, "", "moontrack-live: --locator: 'JO6Z' is not"},
      {{"--lat", "-90.5", "--lon", "0"}, "", "moontrack-live: --lat: '-90.5' is not"},
      {{"--lat", "0", "--lon", "190"}, "", "moontrack-live: --lon: '190' is not"},
      {{"--locator", "JO62", "--freq", "0"}, "", "moontrack-live: --freq: '0' is not"},
      {{"--locator", "JO62", "--at", "2025-03-14 9:30"}, "", "moontrack-live: --at:"},
      {{}, "", "moontrack-live: no station"},
      {{}, "locator = JO62\nfreq = fast\n", "/moontrack/live.conf:2: freq: 'fast' is not"},
      {{"--once"}, "locator JO62\n", "/moontrack/live.conf:1: 'locator JO62' is not"},
      {{"--locator", "JO62", "--sked", "-1"}, "", "moontrack-live: --sked: '-1' is not"},
      {{"--locator", "JO62", "--sked", "10368.1", "--doppler", "full"}, "",
       "moontrack-live: --doppler full needs --dx"},
      {{"--locator", "JO62", "--sked", "144.1", "--lo", "10224"}, "", "moontrack-live: --lo: 10224 MHz"},
      {{"--locator", "JO62", "--period", "7"}, "", "moontrack-live: --period: '7' is not"},
      {{}, "locator = JO62\ntx = both\n", "/moontrack/live.conf:2: tx: 'both' is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error_start);
    // A new folder for each case, so that a live.conf written for one case cannot cause the
    // refusal of the next.
    const std::string home = scratch_folder();
    if (!c.file.empty()) {
      mkdir((home + "/moontrack").c_str(), 0700);
      std::ofstream(home + "/moontrack/live.conf") << c.file;
    }
    const Result r = run_live(c.args, home);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    // Fatal when empty, since size() - 1 in the next check would wrap around to a huge number.
    ASSERT_FALSE(r.err.empty());
    // The first newline is also the last byte, so the message is exactly one line and is
    // terminated.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    if (c.error_start.front() == '/') {
      EXPECT_NE(r.err.find(home + c.error_start), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.rfind(c.error_start, 0), 0u) << r.err;
    }
  }
}

// The file's path comes from the environment: a control byte in it reaches
// the terminal only escaped, and the message stays one line.
TEST(LiveProgram, the_configuration_path_is_shown_with_its_control_bytes_escaped) {
  SKIP_WITHOUT_LIVE();
  struct Case {
    const char* variable;
    bool folder;  // live.conf a folder ("cannot read"), else a file with a bad line
    std::string message_end;
  };
  const Case cases[] = {
      {"XDG_CONFIG_HOME", false, "/moontrack/live.conf:1: 'nonsense' is not 'name = value'\n"},
      {"HOME", true, "/.config/moontrack/live.conf: cannot read: not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    const std::string base = scratch_folder();
    // The folder's name holds an escape byte, starting what a terminal would take as a colour
    // change, and a newline, which would split the message in two.
    const std::string dir = base + "/a\x1b[31mb\nc";
    const std::string conf = dir + (c.folder ? "/.config" : "") + "/moontrack/live.conf";
    // In the folder case live.conf itself is created as a directory, so reading it must fail;
    // otherwise only its parent is made, and the file follows.
    std::filesystem::create_directories(c.folder ? conf : dir + "/moontrack");
    if (!c.folder) std::ofstream(conf) << "nonsense\n";
    const bool by_home = std::string(c.variable) == "HOME";
    // An empty XDG_CONFIG_HOME is ignored: the path then comes from HOME.
    harness::ChildSpec spec = live_program({"--once", "--locator", "JO62"}, by_home ? "" : dir);
    if (by_home) spec.with_environment({"HOME=" + dir});
    Child live(spec);
    const Result& r = live.wait();
    EXPECT_EQ(r.exit_status, 2);
    // The whole of standard error is compared, so nothing may surround the message. The escape
    // byte must appear as the four characters \x1B and the newline as \x0A, while the printable
    // "[31mb" stays as it is.
    EXPECT_EQ(r.err, "moontrack-live: " + base + "/a\\x1B[31mb\\x0Ac" + c.message_end);
  }
}

TEST(LiveProgram, the_configuration_file_sets_the_station_and_the_command_line_overrides) {
  SKIP_WITHOUT_LIVE();
  const std::string home = scratch_folder();
  mkdir((home + "/moontrack").c_str(), 0700);
  std::ofstream(home + "/moontrack/live.conf")
      << "# station\nlat = 52.479167\nlon = 13.291667\nfreq = 144\n";
  const std::vector<std::string> once = {"--once", "--at", "2025-03-14T21:30:00Z"};
  const Result from_file = run_live(once, home);
  ASSERT_EQ(from_file.exit_status, 0) << from_file.err;
  // The file holds the same coordinates as the first case of the fixed-time test, so the same
  // azimuth and elevation must come out without any station option.
  EXPECT_EQ(lines_of(from_file.out)[1].rfind("2025-03-14T21:30:00Z,141.6201,29.3626,", 0), 0u);
  std::vector<std::string> other = once;
  other.insert(other.end(), {"--locator", "QF56"});
  const Result overridden = run_live(other, home);
  ASSERT_EQ(overridden.exit_status, 0) << overridden.err;
  // The file gives latitude and longitude but the command line a locator. The old azimuth must be
  // gone, which shows that one form of station replaces the other.
  EXPECT_EQ(lines_of(overridden.out)[1].find(",141.6201,"), std::string::npos);
}

// The rows of the screen after everything the program wrote.
test::VtScreen screen_after(const std::string& bytes) {
  // The size must be the one the program drew for, or the counts of wraps and scrolls would say
  // nothing about it.
  test::VtScreen vt = test::make_screen(80, 25);
  test::feed(vt, bytes);
  return vt;
}

TEST(LiveProgram, the_screen_is_rewritten_in_place_and_q_restores_the_terminal) {
  SKIP_WITHOUT_LIVE();
  Child s(live_program({"--locator", "JO62qm", "--dx", "FN20", "--at", "2025-03-14T21:30:00Z"},
                       scratch_folder())
              .on_terminal());
  // The run starts at 21:30:00, so seeing 21:30:01 means that the screen has been updated since
  // the start.
  ASSERT_TRUE(s.read_until("21:30:01 UTC")) << s.screen();
  // The clock stands in the top row, so the text can match before the lower rows have arrived;
  // this collects the rest of the frame.
  s.drain(std::chrono::milliseconds(100));
  const test::VtScreen vt = screen_after(s.screen());
  EXPECT_EQ(vt.unexpected, 0);
  EXPECT_EQ(vt.auto_wraps, 0);
  // Updates that were appended instead of drawn over the last would push the 25 rows up and be
  // counted here.
  EXPECT_EQ(vt.scrolls, 0);
  EXPECT_NE(test::row_text(vt, 0).find("2025-03-14  21:30:01 UTC"), std::string::npos);
  EXPECT_EQ(test::row_text(vt, 2).rfind("Station    JO62qm", 0), 0u);
  EXPECT_EQ(test::row_text(vt, 3).rfind("DX         FN20", 0), 0u);
  EXPECT_EQ(test::row_text(vt, 6).rfind("Azimuth    ", 0), 0u);
  EXPECT_NE(test::row_text(vt, 6).find("\u00B0"), std::string::npos);  // the degree glyph
  EXPECT_EQ(test::row_text(vt, 10).rfind("Self-echo Doppler  +", 0), 0u);
  EXPECT_EQ(test::row_text(vt, 12).rfind("Moon       up, sets 03-15 ", 0), 0u);
  EXPECT_EQ(test::row_text(vt, 16).rfind("Window     ", 0), 0u);
  s.send("q");
  const Result r = s.wait();
  EXPECT_EQ(r.exit_status, 0);
  // Compared after wait(), once the program has had its chance to put the settings back.
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before()));
}

TEST(LiveProgram, ctrl_c_ctrl_backslash_and_sigterm_end_the_screen_and_restore_the_terminal) {
  SKIP_WITHOUT_LIVE();
  // The bytes are what Ctrl-C and Ctrl-backslash type. The empty string stands for SIGTERM: its
  // first character is the terminating zero, which the tests below look for.
  for (const char* key : {"\x03", "\x1c", ""}) {
    SCOPED_TRACE(static_cast<int>(key[0]));
    Child s(live_program({"--locator", "JO62"}, scratch_folder()).on_terminal());
    // Waits for a drawn row first, so that the key or signal meets a program already running its
    // screen.
    ASSERT_TRUE(s.read_until("Self-echo Doppler")) << s.screen();
    if (key[0] != '\0') {
      s.send(key);
    } else {
      s.signal(SIGTERM);
    }
    const Result r = s.wait();
    EXPECT_FALSE(r.timed_out);
    if (key[0] != '\0') {
      // A typed key is an ordinary way to quit, with status 0, whereas SIGTERM must show as the
      // signal that ended the program.
      EXPECT_EQ(r.exit_status, 0);
    } else {
      EXPECT_EQ(r.term_signal, SIGTERM);
    }
    EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before()));
  }
}

TEST(LiveProgram, a_closed_terminal_ends_the_screen) {
  SKIP_WITHOUT_LIVE();
  Child s(live_program({"--locator", "JO62"}, scratch_folder()).on_terminal());
  ASSERT_TRUE(s.read_until("Self-echo Doppler")) << s.screen();
  s.hang_up();
  ASSERT_TRUE(s.ended_within(std::chrono::seconds(10))) << "still running after the hang-up";
  const Result& r = s.result();
  // Two endings pass: death by SIGHUP and no other signal, or a normal exit with status 0 or 1.
  EXPECT_TRUE(r.term_signal != 0 ? r.term_signal == SIGHUP : r.exit_status <= 1);
}

}  // namespace
}  // namespace moontrack::e2e
