// SPDX-License-Identifier: GPL-3.0-or-later
// The test serial controller: its command answers alone, then the program on
// its pseudo-terminal driven through Hamlib's model 603 by the project's own
// rotator device, as a station's serial port would be (skipped, with a
// message, in a build without Hamlib).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#ifndef MOONTRACK_NO_HAMLIB
#include <hamlib/rig.h>
#endif

#include "base/fault.h"
#include "rotator/rotator_device.h"
#include "rotator/serial_controller/controller_model.h"
#include "support/child_process.h"

namespace moontrack {

// A fault as a failed check shows it.
static void PrintTo(const Fault& fault, std::ostream* out) {
  *out << (fault.kind == FaultKind::device ? "device" : "usage") << " fault \"" << fault.text
       << "\" (code " << fault.code << ")";
}

}  // namespace moontrack

namespace moontrack::rotator::test {
namespace {

// Hamlib's codes for the faults below, as its calls return them. (A build
// without Hamlib skips the tests that use them.)
#ifdef MOONTRACK_NO_HAMLIB
constexpr int hamlib_timed_out = 0, hamlib_protocol_error = 0, hamlib_io_error = 0;
#else
constexpr int hamlib_timed_out = -RIG_ETIMEOUT;
constexpr int hamlib_protocol_error = -RIG_EPROTO;
constexpr int hamlib_io_error = -RIG_EIO;
#endif

// The fault of a reading, none when it gave a position.
std::optional<Fault> fault_of(const Result<AzEl>& reading) {
  if (reading) return std::nullopt;
  return reading.fault();
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int gs232b_model = 603;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double posix_now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// ---- The model alone: what Hamlib never sends, or never reads back ----

TEST(SerialControllerModel, answers_reads_and_refuses_what_it_does_not_know) {
  struct Case {
    const char* command;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"C2", "AZ=005  EL=090\r\n"},  // whole degrees, three digits each
      {"C", "AZ=005\r\n"},
      {"B", "EL=090\r\n"},
      {"", std::nullopt},  // the CR Hamlib sends after each command
      {"X4", std::nullopt},
      {"W451 010", "?>\r\n"},  // past the azimuth stop
      {"W010 181", "?>\r\n"},
      {"W10", "?>\r\n"},
      {"W010 010x", "?>\r\n"},
      {"M", "?>\r\n"},
      {"X5", "?>\r\n"},
      {"C3", "?>\r\n"},
      {"SX", "?>\r\n"},
      {"Q", "?>\r\n"},
  };
  for (const Case& c : cases) {
    ControllerModel model(2.0, 1.0, 4.6, 89.5, 0.0);
    EXPECT_EQ(model.command(c.command, 0.0), c.answer) << '"' << c.command << '"';
    EXPECT_FALSE(model.az().moving || model.el().moving) << '"' << c.command << '"';
  }
}

TEST(SerialControllerModel, each_axis_turns_at_its_rate_straight_to_its_target_or_limit) {
  struct Case {
    double az, el;  // at the start
    const char* command;
    double after_s;
    double want_az, want_el;
  };
  const Case cases[] = {
      {440, 0, "W010 000", 10, 420, 0},    // down through the middle, not over the stop
      {10, 0, "W350 000", 10, 30, 0},      // up, never below 10
      {0, 0, "W100 050", 10, 20, 10},      // 2 and 1 degrees a second
      {0, 0, "W004 002", 10, 4, 2},        // arrives and stays
      {100, 10, "M090", 10, 90, 10},       // the azimuth alone
      {440, 0, "R", 10, 450, 0},           // to the clockwise stop
      {5, 0, "L", 10, 0, 0},
      {0, 175, "U", 10, 0, 180},
      {0, 5, "D", 10, 0, 0},
  };
  for (const Case& c : cases) {
    ControllerModel model(2.0, 1.0, c.az, c.el, 0.0);
    model.command(c.command, 0.0);
    model.advance(c.after_s);
    EXPECT_DOUBLE_EQ(model.az().position_deg, c.want_az) << c.command << " from " << c.az;
    EXPECT_DOUBLE_EQ(model.el().position_deg, c.want_el) << c.command << " from " << c.el;
  }
}

TEST(SerialControllerModel, a_stop_holds_the_axes_it_names) {
  struct Case {
    const char* stop;
    double want_az, want_el;
  };
  for (const Case& c : {Case{"S", 2, 1}, Case{"A", 2, 5}, Case{"E", 10, 1}}) {
    ControllerModel model(2.0, 1.0, 0, 0, 0.0);
    model.command("W100 050", 0.0);
    model.command(c.stop, 1.0);
    model.advance(5.0);
    EXPECT_DOUBLE_EQ(model.az().position_deg, c.want_az) << c.stop;
    EXPECT_DOUBLE_EQ(model.el().position_deg, c.want_el) << c.stop;
  }
}

// ---- The program ----

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path make_scratch() {
  std::string pattern = (fs::temp_directory_path() / "serial-controller-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The controller with `args`, reading nothing; its output and errors are read.
harness::ChildSpec controller(std::vector<std::string> args) {
  return harness::ChildSpec(MOONTRACK_SERIAL_CONTROLLER)
      .with_arguments(std::move(args))
      .input_from(harness::Stream::null());
}

harness::Result run_to_end(const std::vector<std::string>& args) {
  harness::Child child(controller(args));
  return child.wait();
}

TEST(SerialControllerProgram, help_and_one_line_for_a_bad_option) {
  const harness::Result help = run_to_end({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("Usage: serial_controller [OPTION]...\n", 0), 0u) << help.out;

  const std::vector<std::vector<std::string>> bad = {
      {"--no-such-option"}, {"--az-rate"},        {"--az-rate", "0"},       {"--el-rate=fast"},
      {"--start", "460,0"}, {"--start", "10"},    {"--reply-delay", "-1"},  {"--silent=yes"},
      {"--log="},           {"--reading", "1.5,2"}, {"--reading", "10"},      {"--reading", "10,x"},
      {"--silent-after", "-1"},
  };
  for (const auto& args : bad) {
    const harness::Result f = run_to_end(args);
    EXPECT_EQ(f.exit_status, 2) << args[0];
    EXPECT_EQ(f.err.rfind("serial_controller: ", 0), 0u) << f.err;
    EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << f.err;
    EXPECT_EQ(f.out, "") << args[0];
  }
}

// One controller process on its pseudo-terminal, with a log and a link.
class ControllerProcess {
 public:
  explicit ControllerProcess(std::vector<std::string> args) : scratch_(make_scratch()) {
    for (const char* file : {"--path-file", "--log", "--link"}) {
      args.push_back(file);
      args.push_back((scratch_ / (file + 2)).string());
    }
    child_.emplace(controller(std::move(args)));
    // The file is written whole and renamed into place: once there, it holds the path.
    child_->read_until([this] { return fs::exists(scratch_ / "path-file"); }, 10s);
    std::string line = read_text(scratch_ / "path-file");
    while (!line.empty() && line.back() == '\n') line.pop_back();
    path_ = line;
  }
  ~ControllerProcess() {
    child_.reset();  // killed if it still runs
    fs::remove_all(scratch_);
  }
  ControllerProcess(const ControllerProcess&) = delete;
  ControllerProcess& operator=(const ControllerProcess&) = delete;

  // The slave's path, empty when the program did not make one.
  const std::string& path() const { return path_; }
  fs::path link() const { return scratch_ / "link"; }
  // What it wrote to standard error while it was read.
  const std::string& errors() const { return child_->err(); }
  void signal(int number) { child_->signal(number); }

  // Ends it with SIGTERM; returns its exit status (-1 when it did not exit).
  int end() {
    child_->signal(SIGTERM);
    return child_->wait().exit_status;
  }

  struct LogLine {
    double posix_s;
    std::string utc;
    double az, el;
    std::string kind, bytes;
  };
  // One log line, "<posix.mmm> <utc> az=<a> el=<e> <rx|tx|note> \"<bytes>\"",
  // or nothing when it is out of that format.
  static std::optional<LogLine> parse_log_line(const std::string& text) {
    std::istringstream in(text);
    std::string posix, utc, az, el, kind;
    if (!(in >> posix >> utc >> az >> el >> kind)) return std::nullopt;
    const auto dot = posix.find('.');
    const bool posix_ok = dot != std::string::npos && dot > 0 && posix.size() == dot + 4 &&
                          posix.find_first_not_of("0123456789.") == std::string::npos;
    if (!posix_ok || az.rfind("az=", 0) != 0 || el.rfind("el=", 0) != 0) return std::nullopt;
    if (kind != "rx" && kind != "tx" && kind != "note") return std::nullopt;
    std::string rest;
    std::getline(in, rest);
    if (rest.size() < 3 || rest.rfind(" \"", 0) != 0 || rest.back() != '"') return std::nullopt;
    return LogLine{std::stod(posix), utc, std::stod(az.substr(3)), std::stod(el.substr(3)), kind,
                   rest.substr(2, rest.size() - 3)};
  }

  std::vector<LogLine> log() const {
    std::vector<LogLine> lines;
    std::ifstream in(scratch_ / "log");
    for (std::string text; std::getline(in, text);) {
      const auto line = parse_log_line(text);
      if (!line) {
        ADD_FAILURE() << "a log line out of its format: " << text;
        continue;
      }
      lines.push_back(*line);
    }
    return lines;
  }

 private:
  fs::path scratch_;
  std::optional<harness::Child> child_;
  std::string path_;
};

class SerialController : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef MOONTRACK_NO_HAMLIB
    GTEST_SKIP() << "this build has no Hamlib (install libhamlib-dev and configure again)";
#endif
  }

  // Starts the controller and opens it through Hamlib.
  void start(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> conf = {}) {
    controller_ = std::make_unique<ControllerProcess>(std::move(args));
    ASSERT_FALSE(controller_->path().empty()) << "the controller made no port: " << controller_->errors();
    rotator_ = make_hamlib_rotator({gs232b_model, controller_->path(), std::move(conf)});
    ASSERT_EQ(rotator_->open(), std::nullopt);
  }

  // A reading that succeeds; the origin, after a failed check, when it does not.
  AzEl read() {
    const Result<AzEl> reading = rotator_->get_position();
    EXPECT_EQ(fault_of(reading), std::nullopt);
    return reading ? *reading : AzEl{};
  }

  std::unique_ptr<ControllerProcess> controller_;
  std::unique_ptr<RotatorDevice> rotator_;
};

bool whole(double deg) { return deg == std::floor(deg); }

TEST_F(SerialController, a_position_set_is_read_back_in_whole_degrees_at_the_slew_rate) {
  const double az_rate = 30.0, el_rate = 15.0;  // 90° and 45° in 3 s
  start({"--az-rate", "30", "--el-rate", "15"});
  const auto set_at = Clock::now();
  ASSERT_EQ(rotator_->set_position({90.0, 45.0}), std::nullopt);
  AzEl last{0.0, 0.0};
  bool between = false;
  double arrived_s = -1.0;
  while (seconds_since(set_at) < 15.0) {
    const AzEl r = read();
    const double t = seconds_since(set_at);  // an upper bound on the slew time
    ASSERT_TRUE(whole(r.az_deg) && whole(r.el_deg)) << r.az_deg << " " << r.el_deg;
    EXPECT_LE(r.az_deg, az_rate * t + 1.0) << "faster than its rate at " << t << " s";
    EXPECT_LE(r.el_deg, el_rate * t + 1.0) << "faster than its rate at " << t << " s";
    EXPECT_GE(r.az_deg, last.az_deg);
    EXPECT_GE(r.el_deg, last.el_deg);
    if (r.az_deg > 10 && r.az_deg < 80) between = true;
    last = r;
    if (r.az_deg == 90.0 && r.el_deg == 45.0) {
      arrived_s = t;
      break;
    }
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(between) << "it slews, it does not jump";
  EXPECT_GE(arrived_s, 2.5);
  EXPECT_LE(arrived_s, 6.0) << "3 s at the rates given, with room for a busy machine";
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(read().az_deg, 90.0) << "it stays where it arrived";
}

TEST_F(SerialController, azimuths_turn_along_the_controller_range_never_through_its_stop) {
  struct Case {
    const char* start;
    double from, to;     // the controller's own azimuths
    double commanded;    // what the station asks Hamlib for
    const char* sent;    // what Hamlib sends
  };
  const Case cases[] = {
      {"10,0", 10, 350, -10, "W350 000"},  // a negative azimuth is sent as +360
      {"400,0", 400, 20, 20, "W020 000"},
      {"20,0", 20, 440, 440, "W440 000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    start({"--az-rate", "200", "--start", c.start});
    ASSERT_EQ(rotator_->set_position({c.commanded, 0.0}), std::nullopt);
    const double up = c.to > c.from ? 1.0 : -1.0;
    double last = c.from;
    bool between = false;
    const auto until = Clock::now() + 15s;
    while (last != c.to && Clock::now() < until) {
      const double az = read().az_deg;
      EXPECT_GE((az - last) * up, 0.0) << "turned back from " << last << " to " << az;
      EXPECT_GE((az - c.from) * up, 0.0) << az << " is past the start, toward the stop";
      if (std::fabs(az - c.from) > 5 && std::fabs(az - c.to) > 5) between = true;
      last = az;
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(last, c.to);
    EXPECT_TRUE(between);
    bool sent = false;
    for (const auto& line : controller_->log()) sent = sent || (line.kind == "rx" && line.bytes == c.sent);
    EXPECT_TRUE(sent) << "Hamlib sent something else";
    rotator_->close();
  }
}

TEST_F(SerialController, a_stop_halts_the_slew_where_it_is) {
  start({"--az-rate", "20"});
  ASSERT_EQ(rotator_->set_position({300.0, 0.0}), std::nullopt);
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(rotator_->stop(), std::nullopt);
  const double stopped = read().az_deg;
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(read().az_deg, stopped);
  EXPECT_GE(stopped, 10.0);
  EXPECT_LE(stopped, 100.0) << "20° a second for about a second";
}

TEST_F(SerialController, the_log_records_each_command_and_answer_with_its_time_and_the_position) {
  start({"--az-rate", "10", "--el-rate", "10"});
  const double before = posix_now();
  ASSERT_EQ(rotator_->set_position({30.0, 10.0}), std::nullopt);
  std::this_thread::sleep_for(1500ms);
  const AzEl reading = read();
  ASSERT_EQ(rotator_->stop(), std::nullopt);
  const double after = posix_now();

  std::vector<std::string> events;
  double previous = 0.0;
  for (const auto& line : controller_->log()) {
    if (line.kind == "note") continue;
    events.push_back(line.kind + " " + line.bytes);
    EXPECT_GE(line.posix_s, before - 0.002);
    EXPECT_LE(line.posix_s, after + 0.002);
    EXPECT_GE(line.posix_s, previous);
    previous = line.posix_s;
    // The clock time is the same instant in UTC.
    const auto seconds = static_cast<std::time_t>(line.posix_s);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03d", static_cast<int>(std::lround(std::fmod(line.posix_s, 1.0) * 1000)) % 1000);
    EXPECT_EQ(line.utc, std::string(text) + ms + "Z");
    if (line.kind == "tx") {
      EXPECT_NEAR(line.az, reading.az_deg, 0.5) << "the position logged is the one answered";
      EXPECT_NEAR(line.el, reading.el_deg, 0.5);
      EXPECT_GT(line.az, 5.0) << "1.5 s at 10° a second";
    }
  }
  char answer[40];
  std::snprintf(answer, sizeof answer, "tx AZ=%03d  EL=%03d\\r\\n", static_cast<int>(reading.az_deg),
                static_cast<int>(reading.el_deg));
  const std::vector<std::string> want = {"rx W030 010", "rx ", "rx C2", answer, "rx S", "rx "};
  EXPECT_EQ(events, want);
}

TEST_F(SerialController, faults_reach_the_station_as_hamlib_reports_them) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> conf;
    std::optional<Fault> fault;  // with Hamlib's own code
    double min_s, max_s;  // how long the reading takes
  };
  // Hamlib waits 0.4 s for an answer and sends the command four times in
  // all, 0.45 s apart: an answer later than that is never read; one a second
  // late is taken by a later try, and the reading succeeds, late.
  const Case cases[] = {
      {"silent", {"--silent"}, {}, Fault::device("Communication timed out", hamlib_timed_out), 1.4, 8.0},
      {"later than all the tries", {"--reply-delay", "2.5"}, {},
       Fault::device("Communication timed out", hamlib_timed_out), 1.4, 8.0},
      {"late, within the tries", {"--reply-delay", "1"}, {}, std::nullopt, 0.9, 3.0},
      {"late, Hamlib waiting longer", {"--reply-delay", "2.5"}, {{"timeout", "4000"}}, std::nullopt, 2.4, 6.0},
      {"garbage", {"--garbage"}, {}, Fault::device("Protocol error", hamlib_protocol_error), 0.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.args, c.conf);  // the model sends nothing at open: every one opens
    const auto asked = Clock::now();
    const Result<AzEl> reading = rotator_->get_position();
    const double took = seconds_since(asked);
    EXPECT_EQ(fault_of(reading), c.fault);
    EXPECT_GE(took, c.min_s);
    EXPECT_LE(took, c.max_s);
    if (!c.fault && reading) {
      EXPECT_EQ(reading->az_deg, 0.0);
    }
    // A move is still obeyed, answered or not.
    EXPECT_EQ(rotator_->set_position({10.0, 0.0}), std::nullopt);
    rotator_->close();
  }
}

TEST_F(SerialController, a_closed_port_fails_the_client_and_its_name_goes_away) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool by_signal;
  };
  for (const Case& c : {Case{"after a time", {"--close-after", "1"}, false}, Case{"at SIGUSR1", {}, true}}) {
    SCOPED_TRACE(c.name);
    const auto started = Clock::now();
    start(c.args);
    EXPECT_TRUE(fs::is_symlink(controller_->link()));
    read();
    if (c.by_signal) controller_->signal(SIGUSR1);
    std::this_thread::sleep_until(started + 1500ms);
    EXPECT_EQ(fault_of(rotator_->get_position()), Fault::device("IO error", hamlib_io_error));
    rotator_->close();
    EXPECT_FALSE(fs::exists(fs::symlink_status(controller_->link())));
    auto again = make_hamlib_rotator({gs232b_model, controller_->link().string(), {}});
    EXPECT_EQ(again->open(), Fault::device("IO error", hamlib_io_error));
    EXPECT_EQ(controller_->end(), 0);
  }
}

TEST_F(SerialController, ends_cleanly_on_sigterm) {
  start({});
  read();
  EXPECT_EQ(controller_->end(), 0);
  const auto log = controller_->log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, "note");
  EXPECT_EQ(log.back().bytes, "end on signal 15");
  EXPECT_FALSE(fs::exists(fs::symlink_status(controller_->link())));
}

}  // namespace
}  // namespace moontrack::rotator::test
