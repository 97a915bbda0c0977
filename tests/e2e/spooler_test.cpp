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
