// SPDX-License-Identifier: GPL-3.0-or-later
// The hard copy through the print spooler: a scheduler of the test's own
// with a raw queue to a network printer on loopback that the test reads.
// Each request is one job, handed over before the program asks for more
// dates; the jobs together hold the very bytes a device printer receives. A
// destination that cannot take the job, and a scheduler that goes away, fail
// as a printer port does and say why on standard error; a copy the scheduler
// did not take is kept in a file; a broken-off run cancels its job. A queue
// with a driver converts the text: each 66-line page of the copy lands on
// one sheet, each request starts a new sheet, on the user's own paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "private_spooler.h"
#include "table_program.h"
#include "test_printer.h"

namespace moontrack::e2e {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

#ifdef MOONTRACK_E2E_SPOOLER_BINARY
const std::string default_binary = MOONTRACK_E2E_SPOOLER_BINARY;       // "cups"
const std::string named_binary = MOONTRACK_E2E_NAMED_SPOOLER_BINARY;   // "cups:moontrack-named"
#else
const std::string default_binary;
const std::string named_binary;
#endif
const std::string named_destination = "moontrack-named";

const std::string first_request = "W1AW\rY\r45,0\r90,0\r10\r\r7,17,1982\r3\r";
const std::string question = "ADDITIONAL DATES? (Y/N)\r\n? ";

// A run of `binary` with `environment` added, answers from a file.
Result run_against(const std::string& binary, const std::vector<std::string>& environment,
                   const std::string& answers) {
  Child child(ChildSpec(binary)
      .with_environment(environment)
      .input_from(Stream::from_bytes(answers)));
  return child.wait(milliseconds(120000));
}

// A run of `binary` with `environment` added, answers from a pipe.
Child start_against(const std::string& binary, const std::vector<std::string>& environment) {
  return Child(ChildSpec(binary).with_environment(environment));
}

// The bytes a device printer receives for the same answers.
std::string device_copy(const std::string& answers) {
  TestPrinter printer = attach_pty_printer();
  run_dialogue(answers, dialogue_limit, &printer.side);
  std::string bytes = printer.side.received;
  detach_printer(printer);
  return bytes;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

long lines_of(const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\n'); }

std::string joined(const std::vector<std::string>& jobs, std::size_t from = 0) {
  std::string all;
  for (std::size_t i = from; i < jobs.size(); ++i) all += jobs[i];
  return all;
}

// The files in `folder`.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path());
  return names;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (default_binary.empty()) GTEST_SKIP() << "built without the CUPS client library (Debian: libcups2-dev)";
    start("");
  }
  void TearDown() override {
    remove_spooler(spooler);
    printer.reset();
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
  }

  // (Re)starts the scheduler with `settings` in its configuration, a raw
  // default queue "station" to the loopback printer, and a scratch folder
  // that is the run's TMPDIR and HOME.
  void start(const std::string& settings) {
    remove_spooler(spooler);
    spooler = start_private_spooler(settings);
    if (!spooler.missing.empty()) GTEST_SKIP() << spooler.missing;
    printer = std::make_unique<LoopbackPrinter>();
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-p", "station", "-E", "-v", printer->uri()}), "");
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-d", "station"}), "");
    if (scratch.empty()) {
      char folder[] = "/tmp/moontrack-spooler-run-XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      scratch = folder;
    }
    environment = {spooler_setting(spooler), "TMPDIR=" + scratch, "HOME=" + scratch,
                   "CUPS_SERVERROOT=" + spooler.folder};
  }

  // The jobs not yet completed, as the scheduler lists them.
  std::string open_jobs() { return spooler_output(spooler, {"lpstat", "-o"}, environment); }

  PrivateSpooler spooler;
  std::unique_ptr<LoopbackPrinter> printer;
  std::string scratch;
  std::vector<std::string> environment;
};

TEST_F(Spooler, each_request_is_a_job_and_the_jobs_hold_the_bytes_a_device_printer_receives) {
  struct Case {
    const char* what;
    std::string answers;
    std::size_t jobs;
    std::string console_end;
  } cases[] = {
      {"two requests of several days", first_request + "Y\r1,10,1990\r2\rN\r", 2, "? N\r\n"},
      {"a run ending in a failure (month 13 after its first day)",
       "W1AW\rY\r45,0\r90,0\r30\r\r13,17,1982\r2\r", 1, " at address 0004:06E0\r\n"},
  };
  std::size_t jobs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result child = run_against(default_binary, environment, c.answers);
    ASSERT_FALSE(child.timed_out);
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_EQ(child.err, "");
    EXPECT_TRUE(ends_with(child.out, c.console_end)) << child.out.substr(child.out.size() - 200);
    ASSERT_TRUE(printer->wait_for_jobs(jobs + c.jobs, milliseconds(30000))) << "a job never printed";
    const std::string want = device_copy(c.answers);
    ASSERT_GT(want.size(), 1000U);
    EXPECT_TRUE(joined(printer->jobs(), jobs) == want) << "the jobs differ from the device copy";
    jobs += c.jobs;
  }
  EXPECT_EQ(printer->jobs().size(), jobs);
  EXPECT_EQ(files_in(scratch), std::vector<std::string>{}) << "no spare copy is left behind";
}

// The scheduler gives up on a job that sends nothing for its Timeout; the
// program holds no job open while it waits for the operator, and the first
// request's copy prints while the question is asked.
TEST_F(Spooler, the_copy_prints_before_the_question_is_answered_and_a_long_wait_loses_nothing) {
  start("Timeout 5");
  const std::string more = "Y\r1,10,1990\r1\rN\r";
  Child program = start_against(default_binary, environment);
  program.send(first_request);
  ASSERT_TRUE(program.read_until(question, milliseconds(30000))) << program.out();
  EXPECT_TRUE(printer->wait_for_jobs(1, milliseconds(30000)))
      << "the first request's job did not print while the program waited";
  std::this_thread::sleep_for(std::chrono::seconds(10));
  program.send(more);
  const Result& child = program.wait(milliseconds(60000));
  ASSERT_FALSE(child.timed_out);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_EQ(child.err, "");
  EXPECT_TRUE(ends_with(child.out, "? N\r\n")) << child.out.substr(child.out.size() - 200);
  ASSERT_TRUE(printer->wait_for_jobs(2, milliseconds(30000))) << "the second job never printed";
  EXPECT_TRUE(joined(printer->jobs()) == device_copy(first_request + more));
}

TEST_F(Spooler, a_scheduler_gone_at_the_question_fails_the_next_request_and_says_why) {
  Child program = start_against(default_binary, environment);
  program.send(first_request);
  ASSERT_TRUE(program.read_until(question, milliseconds(30000))) << program.out();
  ASSERT_TRUE(printer->wait_for_jobs(1, milliseconds(30000)));
  stop_spooler(spooler);
  // The two empty lines before the next request's banner open its job.
  program.send("Y\r7,18,1982\r1\rN\r");
  const Result& child = program.wait(milliseconds(60000));
  ASSERT_FALSE(child.timed_out);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_TRUE(ends_with(child.out,
                        "\r\nDevice unavailable in line 1730 of module MOONTRAK at address 0006:06C2\r\n"))
      << child.out;
  EXPECT_EQ(child.err, "moontrack: no print scheduler answers at " + spooler.socket + "\n");
  EXPECT_TRUE(printer->jobs().at(0) == device_copy(first_request + "N\r"))
      << "the first request's copy printed whole";
}

// The scheduler takes no request body above LimitRequestBody: it ends the
// document's connection part way, as a scheduler that fails mid-job does.
TEST_F(Spooler, a_copy_the_scheduler_does_not_take_is_kept_in_a_private_file) {
  start("LimitRequestBody 8192");
  const std::string answers = first_request + "N\r";
  const Result child = run_against(default_binary, environment, answers);
  ASSERT_FALSE(child.timed_out);
  EXPECT_EQ(child.exit_status, 0);
  const std::size_t report = child.out.rfind("\r\nDevice I/O error in line ");
  ASSERT_NE(report, std::string::npos) << child.out.substr(child.out.size() - 300);
  EXPECT_EQ(child.out.find("ADDITIONAL DATES"), std::string::npos);

  const std::vector<std::string> kept = files_in(scratch);
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0].rfind(scratch + "/moontrack-copy-", 0), 0U) << kept[0];
  const std::string note = "moontrack: the printer copy of this request is kept in " + kept[0] + "\n";
  EXPECT_TRUE(ends_with(child.err, note)) << child.err;
  EXPECT_EQ(std::count(child.err.begin(), child.err.end(), '\n'), 2) << "a reason, then the file";
  struct stat info {};
  ASSERT_EQ(stat(kept[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  const std::string copy = file_text(kept[0]);
  const std::string want = device_copy(answers);
  // The copy is longer than the scheduler takes; how much of it was written
  // when the failure showed depends on the scheduler's timing and the
  // library's buffering, so the kept file is only known to be a start of it.
  ASSERT_GT(want.size(), 8192U);
  EXPECT_FALSE(copy.empty());
  EXPECT_TRUE(want.compare(0, copy.size(), copy) == 0) << "the kept copy is the start of the copy";
  EXPECT_EQ(open_jobs(), "") << "the failed job is not left pending";
  EXPECT_TRUE(printer->jobs().empty());
}

TEST_F(Spooler, a_destination_that_cannot_take_the_job_is_device_unavailable_at_line_380) {
  const std::string answers = "W1AW\rY\r45,0\r90,0\r60\r\r7,17,1982\r1\rN\r";
  const std::string unavailable_at_380 =
      "\r\nDevice unavailable in line 380 of module MOONTRAK at address 0006:017C\r\n";
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> before;  // spooler commands first
    const std::string& binary;
    std::vector<std::string> environment;
    std::string why;  // the line on standard error
  } cases[] = {
      {"an unknown destination name", {}, named_binary, environment,
       "the print scheduler has no destination named moontrack-named"},
      {"a destination that does not accept jobs",
       {{"lpadmin", "-p", named_destination, "-E", "-v", printer->uri()},
        {"cupsreject", named_destination}},
       named_binary, environment, "the printer destination moontrack-named is not accepting jobs"},
      {"no scheduler to reach", {}, default_binary,
       {"CUPS_SERVER=" + spooler.folder + "/none.sock"},
       "no print scheduler answers at " + spooler.folder + "/none.sock"},
      {"LPDEST names no destination", {}, default_binary,
       {"LPDEST=nowhere", environment[0]},
       "the print scheduler has no destination named nowhere (from LPDEST)"},
      {"no default destination", {{"lpadmin", "-x", "station"}}, default_binary, environment,
       "there is no default printer destination: choose one with lpoptions -d NAME or "
       "LPDEST=NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& command : c.before) ASSERT_EQ(spooler_command(spooler, command), "");
    const Result child = run_against(c.binary, c.environment, answers);
    ASSERT_FALSE(child.timed_out);
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_TRUE(ends_with(child.out, unavailable_at_380)) << child.out;
    EXPECT_EQ(child.out.find("POSITION OF MOON"), std::string::npos);
    EXPECT_EQ(child.err, "moontrack: " + c.why + "\n");
  }
  EXPECT_TRUE(printer->jobs().empty());
}

// A break (SIGQUIT, the break of a run without a terminal) and SIGTERM in
// the middle of a long request: the job is cancelled, not left pending until
// the scheduler gives up on it, and nothing prints.
TEST_F(Spooler, a_run_broken_off_mid_request_cancels_its_job) {
  struct Case {
    int signal;
    const char* what;
  } cases[] = {{SIGQUIT, "the break"}, {SIGTERM, "SIGTERM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Child program = start_against(default_binary, environment);
    program.send("W1AW\rY\r45,0\r90,0\r1\r\r7,17,1982\r1000\r");
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (open_jobs().find("station-") == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(100));
    }
    ASSERT_NE(open_jobs(), "") << "no job was opened";
    program.signal(c.signal);
    const Result& child = program.wait(milliseconds(60000));
    ASSERT_FALSE(child.timed_out);
    if (c.signal == SIGTERM) {
      EXPECT_EQ(child.term_signal, SIGTERM);
    } else {
      EXPECT_EQ(child.exit_status, 0);
      EXPECT_TRUE(ends_with(child.out, "*Break*")) << child.out.substr(child.out.size() - 200);
    }
    std::string left = open_jobs();
    for (int i = 0; i < 50 && !left.empty(); ++i) {
      std::this_thread::sleep_for(milliseconds(100));
      left = open_jobs();
    }
    EXPECT_EQ(left, "") << "the job is still pending";
    EXPECT_EQ(files_in(scratch), std::vector<std::string>{}) << "the spare copy is removed";
  }
  EXPECT_FALSE(printer->wait_for_jobs(1, milliseconds(2000))) << "a cancelled job printed";
}

// A failed job's copy is kept in /tmp when $TMPDIR cannot take a file:
// missing, a regular file, a path through a regular file (which stops root
// as well) or a name too long; the note names the file.
TEST_F(Spooler, a_failed_copy_is_kept_in_tmp_when_tmpdir_cannot_take_it) {
  start("LimitRequestBody 8192");
  const std::string answers = first_request + "N\r";
  const std::string want = device_copy(answers);
  const std::string file = scratch + "/a-file";
  std::ofstream(file) << "x";
  const struct {
    const char* what;
    std::string tmpdir;
  } cases[] = {
      {"missing", scratch + "/missing"},
      {"a regular file", file},
      {"inside a regular file", file + "/sub"},
      {"too long", scratch + "/" + std::string(5000, 'd')},
  };
  const std::string note = "moontrack: the printer copy of this request is kept in ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> settings = environment;
    settings[1] = "TMPDIR=" + c.tmpdir;
    const Result child = run_against(default_binary, settings, answers);
    ASSERT_FALSE(child.timed_out);
    EXPECT_NE(child.out.rfind("\r\nDevice I/O error in line "), std::string::npos);
    const std::size_t at = child.err.find(note);
    ASSERT_NE(at, std::string::npos) << child.err;
    const std::string kept = child.err.substr(at + note.size(), child.err.size() - at - note.size() - 1);
    EXPECT_EQ(kept.rfind("/tmp/moontrack-copy-", 0), 0U) << kept;
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0) << kept;
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    const std::string copy = file_text(kept);
    std::filesystem::remove(kept);
    EXPECT_FALSE(copy.empty());
    EXPECT_TRUE(want.compare(0, copy.size(), copy) == 0) << "the kept copy is the start of the copy";
  }
}

// Where no scheduler works, the reason says what the scheduler did, not
// that a destination is missing: no listener on its socket, a listener that
// never answers (given up after 30 s), a garbled answer, an HTTP failure.
TEST_F(Spooler, a_scheduler_that_fails_is_named_as_such_not_as_a_missing_destination) {
  const std::string answers = "W1AW\rY\r45,0\r90,0\r60\r\r7,17,1982\r1\rN\r";
  const std::string socket = scratch + "/broken.sock";
  const std::string at = "moontrack: the print scheduler at " + socket;
  const struct {
    const char* what;
    std::optional<std::string> reply;  // nullopt: a listener that never answers
    bool listening;
    std::string why;
  } cases[] = {
      {"no listener", std::string(), false, "moontrack: no print scheduler answers at " + socket},
      {"garbage", std::string("\x01\x02 not a scheduler\r\n\r\n"), true,
       at + " answers garbage or hangs up"},
      {"HTTP 500",
       std::string("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
       true, at + " fails with HTTP status 500"},
      {"never answers", std::nullopt, true, at + " does not answer (nothing came for 30 seconds)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FakeScheduler> scheduler;
    if (c.listening) scheduler = std::make_unique<FakeScheduler>(socket, c.reply);
    const Result child = run_against(default_binary, {"CUPS_SERVER=" + socket}, answers);
    ASSERT_FALSE(child.timed_out);
    EXPECT_TRUE(ends_with(child.out,
                          "\r\nDevice unavailable in line 380 of module MOONTRAK at address 0006:017C\r\n"))
        << child.out.substr(child.out.size() - 200);
    EXPECT_EQ(child.err, c.why + "\n");
  }
}

// A break (SIGINT, without a terminal) ends the run within 2 s while the
// program waits on a scheduler that never answers as the job opens, and on
// one stopped (SIGSTOP) in the middle of a long request's copy.
TEST_F(Spooler, a_break_ends_the_run_within_two_seconds_whatever_the_scheduler_does) {
  const std::string socket = scratch + "/silent.sock";
  const struct {
    const char* what;
    bool stop_the_scheduler;
  } cases[] = {{"a listener that never answers", false}, {"the scheduler stopped mid-request", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FakeScheduler> silent;
    std::vector<std::string> settings = environment;
    if (!c.stop_the_scheduler) {
      silent = std::make_unique<FakeScheduler>(socket, std::nullopt);
      settings[0] = "CUPS_SERVER=" + socket;
    }
    Child program = start_against(default_binary, settings);
    program.send("W1AW\rY\r45,0\r90,0\r1\r\r7,17,1982\r1000\r");
    if (c.stop_the_scheduler) {
      const auto deadline = Clock::now() + std::chrono::seconds(30);
      while (open_jobs().find("station-") == std::string::npos && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(100));
      }
      ASSERT_NE(open_jobs(), "") << "no job was opened";
      spooler.daemon->signal(SIGSTOP);
    }
    // Long enough for the program to be waiting on the scheduler.
    std::this_thread::sleep_for(milliseconds(1500));
    ASSERT_TRUE(program.running());
    const auto sent = Clock::now();
    program.signal(SIGINT);
    const bool ended = program.ended_within(milliseconds(2000));
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count();
    if (c.stop_the_scheduler) spooler.daemon->signal(SIGCONT);
    EXPECT_TRUE(ended) << "still running after " << took << " ms";
    const Result& child = program.wait(milliseconds(60000));
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_TRUE(ends_with(child.out, "*Break*")) << child.out.substr(child.out.size() - 200);
    EXPECT_EQ(child.err, "");
  }
}

// With the printer echo on across the additional-dates question, a wait
// longer than the scheduler's Timeout loses nothing: the job holding the
// echoed question is handed over before the wait, and the answer's echo
// opens a new one. Every byte a device printer receives for the same keys
// arrives, in jobs the scheduler took whole.
TEST_F(Spooler, the_echo_across_the_question_holds_no_job_open_while_the_operator_thinks) {
  start("Timeout 5");
  const std::string question_on_screen = "ADDITIONAL DATES? (Y/N)\r\n? ";
  // Hard copy on; the echo switched on in the day-count answer.
  auto session = [&](Child& s, bool wait_past_timeout) {
    ASSERT_TRUE(s.read_until("WHAT IS YOUR NAME OR CALL SIGN ? "));
    s.send("W1AW\rY\r45,0\r90,0\r60\r\r7,17,1982\r\x10" "1\r");
    ASSERT_TRUE(s.read_until(question_on_screen, milliseconds(30000))) << s.screen();
    if (wait_past_timeout) std::this_thread::sleep_for(std::chrono::seconds(12));
    s.send("Y\r7,18,1982\r1\r");
    ASSERT_TRUE(s.read_until("POSITION OF MOON ON  7 / 18 / 1982", milliseconds(30000))) << s.screen();
    ASSERT_TRUE(s.read_until(question_on_screen, milliseconds(30000), s.screen().rfind("7 / 18 / 1982")))
        << s.screen();
    s.send("N\r");
    const Result& r = s.wait(milliseconds(60000));
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    // No failure report, and no printer note (standard error is the terminal too).
    EXPECT_EQ(r.screen.find("Device"), std::string::npos) << r.screen.substr(r.screen.size() - 300);
    EXPECT_EQ(r.screen.find("moontrack:"), std::string::npos) << r.screen.substr(r.screen.size() - 300);
  };

  TestPrinter device = attach_pty_printer();
  {
    Child s(ChildSpec(table_binary).on_terminal());
    s.watch(device.side);
    session(s, false);
  }
  const std::string want = device.side.received;
  detach_printer(device);
  ASSERT_NE(want.find("ADDITIONAL DATES? (Y/N)\r\n? Y"), std::string::npos) << "the echo reached the printer";

  Child s(ChildSpec(default_binary).on_terminal().with_environment(environment));
  session(s, true);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (joined(printer->jobs()) != want && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(200));
  }
  EXPECT_TRUE(joined(printer->jobs()) == want) << "the jobs differ from the device copy";
  EXPECT_EQ(open_jobs(), "");
}

int pages_of(const std::string& postscript) {
  int pages = 0;
  for (std::size_t at = postscript.find("%%Page:"); at != std::string::npos;
       at = postscript.find("%%Page:", at + 1)) {
    if (at == 0 || postscript[at - 1] == '\n') ++pages;
  }
  return pages;
}

// Converted by the spooler's text filter into PostScript for a driver queue:
// each request's copy, a whole number of 66-line sheets, fills exactly that
// many sheets, with no blank sheet after it, on Letter and on A4 paper alike
// and on the paper the user chose for the queue (lpoptions -o media=A4 on a
// Letter queue). A first request of more than 66 sheets tells 65- and
// 67-line sheets from 66-line ones.
TEST_F(Spooler, a_driver_queue_starts_each_request_on_a_new_sheet_of_the_users_paper) {
  if (access("/usr/lib/cups/filter/texttopdf", X_OK) != 0 ||
      access("/usr/share/cups/drv/sample.drv", R_OK) != 0) {
    GTEST_SKIP() << "the text filter or the sample drivers are missing (Debian: cups)";
  }
  const std::string answers = "W1AW\rY\r45,0\r90,0\r10\r\r7,17,1982\r50\rY\r1,10,1990\r1\rN\r";
  const std::string copy = device_copy(answers);
  struct Case {
    const char* queue_paper;
    const char* user_paper;  // set with lpoptions, or nullptr
    const char* page_size;   // the sheet in PostScript points
  } cases[] = {
      {"Letter", nullptr, "612 792"},
      {"A4", nullptr, "595 842"},
      {"Letter", "A4", "595 842"},
  };
  std::size_t jobs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue_paper) + (c.user_paper != nullptr ? ", user's A4" : ""));
    const std::string queue = std::string("generic-") + c.queue_paper;
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-p", queue, "-E", "-v", printer->uri(), "-m",
                                        "drv:///sample.drv/generic.ppd", "-o",
                                        std::string("PageSize=") + c.queue_paper}),
              "");
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-d", queue}), "");
    std::filesystem::remove(scratch + "/.cups/lpoptions");
    std::filesystem::remove(spooler.folder + "/lpoptions");
    if (c.user_paper != nullptr) {
      ASSERT_EQ(spooler_output(spooler, {"lpoptions", "-p", queue, "-o",
                                         std::string("media=") + c.user_paper},
                               environment).find("lpoptions:"),
                std::string::npos);
    }
    const Result child = run_against(default_binary, environment, answers);
    ASSERT_EQ(child.exit_status, 0);
    ASSERT_EQ(child.err, "");
    jobs += 2;
    ASSERT_TRUE(printer->wait_for_jobs(jobs, milliseconds(120000))) << "a job never printed";
    const std::vector<std::string> received = printer->jobs();
    // The device copy, cut where each request's copy ends: before the two
    // separating lines and the four empty lines that open the banner.
    const std::size_t banner = copy.find("\r\n\r\n\r\n\r\n" + std::string(26, ' ') + "MOON", 10);
    ASSERT_NE(banner, std::string::npos);
    const std::size_t first_end = banner - 4;
    const std::string parts[] = {copy.substr(0, first_end), copy.substr(first_end)};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i == 0 ? "first request" : "second request");
      const long lines = lines_of(parts[i]);
      ASSERT_EQ(lines % 66, 0) << lines << " lines";
      const std::string& postscript = received[jobs - 2 + static_cast<std::size_t>(i)];
      ASSERT_EQ(postscript.rfind("%!PS", 0), 0U) << "not converted";
      EXPECT_EQ(pages_of(postscript), lines / 66) << lines << " lines";
      EXPECT_NE(postscript.find(c.page_size), std::string::npos) << "not on " << c.page_size;
    }
  }
}

}  // namespace
}  // namespace moontrack
