// SPDX-License-Identifier: GPL-3.0-or-later
// The printer stream on a pseudo-terminal standing in for a serial printer:
// the bytes it sends, when it opens, and how device failures are reported.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <linux/lp.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "textio/print_line.h"
#include "printer/printer_errors.h"
#include "printer/printer_stream.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"
#include "numeric/run_failure.h"

namespace moontrack {
namespace {

// A pseudo-terminal: the printer opens the slave path, the test reads what
// arrives on the master. The test keeps a slave descriptor of its own so that
// the terminal outlives the printer's descriptor.
struct Pty {
  int master = -1;
  int slave = -1;
  std::string slave_path;

  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave_path = ptsname(master);
    slave = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void close_master() {
    ::close(master);
    master = -1;
  }

  // Everything that arrives until `expected` bytes are there (or two seconds
  // pass), and whatever follows within a short quiet time.
  std::string receive(std::size_t expected) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      bool have_all = got.size() >= expected;
      int wait_ms = have_all ? 50 : 20;
      struct pollfd p {master, POLLIN, 0};
      int ready = ::poll(&p, 1, wait_ms);
      if (ready > 0 && (p.revents & POLLIN) != 0) {
        char buffer[512];
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
          got.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
      }
      if (have_all || std::chrono::steady_clock::now() > deadline) return got;
    }
  }
};

bool output_processing_on(int fd) {
  struct termios t {};
  tcgetattr(fd, &t);
  return (t.c_oflag & OPOST) != 0;
}

// One call into the stream: a character code, or a line end.
constexpr int line_end = -1;

void feed(PrinterStream& printer, const std::vector<int>& steps) {
  for (int step : steps) {
    if (step == line_end) {
      put_line_end(printer.stream);
    } else {
      put_char(printer.stream, static_cast<unsigned char>(step));
    }
  }
}

std::vector<int> codes_of(const std::string& text) {
  std::vector<int> codes;
  for (char c : text) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A printer stream set up on a fresh pseudo-terminal, not yet opened; closed
// at the end of the test.
class PrinterOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty.slave, 0);
    init_printer(printer, pty.slave_path.c_str());
  }
  void TearDown() override { close_printer(printer); }

  Pty pty;
  PrinterStream printer;
};

TEST_F(PrinterOnTerminal, opens_at_its_first_character_in_raw_mode) {
  EXPECT_FALSE(printer.printer_open);
  EXPECT_TRUE(output_processing_on(pty.slave)) << "the terminal was touched before any output";

  // A line feed on its own would become CR LF on a terminal that is not raw.
  put_char(printer.stream, 10);
  EXPECT_TRUE(printer.printer_open);
  EXPECT_FALSE(output_processing_on(pty.slave));
  EXPECT_EQ(pty.receive(1), "\n");
}

TEST_F(PrinterOnTerminal, a_line_end_alone_also_opens_the_device) {
  put_line_end(printer.stream);
  EXPECT_TRUE(printer.printer_open);
  EXPECT_EQ(pty.receive(2), "\r\n");
}

TEST(PrinterStream, a_run_without_output_never_opens_a_missing_device) {
  PrinterStream printer;
  init_printer(printer, "/nonexistent/printer");
  printer.echo_to_printer = true;  // switching the echo on opens nothing
  EXPECT_NO_THROW(close_printer(printer));
  EXPECT_FALSE(printer.printer_open);
}

struct ByteCase {
  const char* name;
  std::vector<int> steps;
  std::string bytes;  // what reaches the printer
  int column;         // the stream's column afterwards
};

TEST_F(PrinterOnTerminal, sends_each_character_with_its_column_rules) {
  const std::string eighty(80, 'X');
  const std::string seventy_nine(79, 'X');
  const std::vector<ByteCase> cases = {
      {"text and line end", join(codes_of("AB"), {line_end}), "AB\r\n", 1},
      {"carriage return is followed by a line feed", join(codes_of("AB"), {13}), "AB\r\n", 1},
      {"backspace takes a column off", codes_of("ABC\b"), "ABC\b", 3},
      {"backspace stops at column 1", {8, 8}, "\b\b", 1},
      {"other control codes keep the column", codes_of("A\a\t\x1a"), "A\a\t\x1a", 2},
      {"bytes above 127 pass unchanged and count", {0xC4, 0xFF}, "\xC4\xFF", 3},
      {"wrap right after the 80th character", codes_of(eighty), eighty + "\r\n", 1},
      {"80 characters and a line end leave an empty line", join(codes_of(eighty), {line_end}),
       eighty + "\r\n\r\n", 1},
      {"79 characters and a line end make one line", join(codes_of(seventy_nine), {line_end}),
       seventy_nine + "\r\n", 1},
      {"control codes do not fill the line", join(codes_of(seventy_nine), {7, 'Y'}),
       seventy_nine + "\aY\r\n", 1},
      {"a backspace makes room for one more", join(codes_of(eighty.substr(0, 40)), join({8}, codes_of(std::string(41, 'Z')))),
       eighty.substr(0, 40) + "\b" + std::string(41, 'Z') + "\r\n", 1},
  };
  for (const ByteCase& c : cases) {
    PrinterStream fresh;
    init_printer(fresh, pty.slave_path.c_str());
    feed(fresh, c.steps);
    EXPECT_EQ(pty.receive(c.bytes.size()), c.bytes) << c.name;
    EXPECT_EQ(fresh.stream.column, c.column) << c.name;
    close_printer(fresh);
  }
}

TEST_F(PrinterOnTerminal, item_placement_uses_the_printer_column) {
  // At column 77 the number text " 123 " (5 characters) no longer fits.
  print_line(printer.stream, {col(77), num(123)});
  EXPECT_EQ(pty.receive(83), std::string(76, ' ') + "\r\n 123 \r\n");
}

TEST_F(PrinterOnTerminal, echo_shares_the_column_and_turns_13_into_a_line_end) {
  put_char(printer.stream, 'A');
  echo_char(printer, 'B');
  EXPECT_EQ(printer.stream.column, 3);
  echo_char_to(&printer, 13);
  EXPECT_EQ(printer.stream.column, 1);
  EXPECT_EQ(pty.receive(4), "AB\r\n");
}

TEST_F(PrinterOnTerminal, close_sends_nothing_and_releases_the_device) {
  put_char(printer.stream, 'A');
  EXPECT_EQ(pty.receive(1), "A");
  const int fd = printer.fd;
  close_printer(printer);
  EXPECT_FALSE(printer.printer_open);
  EXPECT_EQ(printer.fd, -1);
  errno = 0;
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(pty.receive(0), "");
  EXPECT_NO_THROW(close_printer(printer));  // a second close does nothing
}

// Runs `write` on a fresh printer for `path` and returns the failure it raised.
template <typename Write>
RunFailure failure_of(PrinterStream& printer, const char* path, Write write) {
  init_printer(printer, path);
  try {
    write(printer);
  } catch (const RunFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure for " << path;
  return RunFailure{FailureMessage::division_by_zero, 0};
}

struct ScratchDir {
  std::string path;
  ScratchDir() {
    char name[] = "/tmp/printer_stream_test.XXXXXX";
    path = ::mkdtemp(name);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

TEST(PrinterStream, what_is_not_a_character_device_is_unavailable_at_the_first_character) {
  ScratchDir dir;
  const std::string missing = dir.path + "/missing";
  const std::string regular = dir.path + "/regular";
  const std::string fifo = dir.path + "/fifo";  // no reader: must not block
  const std::string directory = dir.path;
  ::close(::open(regular.c_str(), O_WRONLY | O_CREAT, 0600));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  for (const std::string& path : {missing, regular, fifo, directory}) {
    PrinterStream printer;
    begin_line(line::banner_top);
    RunFailure failure =
        failure_of(printer, path.c_str(), [](PrinterStream& p) { put_line_end(p.stream); });
    EXPECT_EQ(failure.message, FailureMessage::device_unavailable) << path;
    EXPECT_EQ(failure.line, line::banner_top) << path;
    EXPECT_FALSE(printer.printer_open) << path;
    EXPECT_EQ(printer.fd, -1) << path;
  }
  struct stat info {};
  ASSERT_EQ(::stat(regular.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0) << "nothing may be written into a file posing as the printer";
}

TEST(PrinterStream, a_full_device_is_out_of_paper) {
  PrinterStream printer;
  begin_line(line::printer_row);
  RunFailure failure =
      failure_of(printer, "/dev/full", [](PrinterStream& p) { put_char(p.stream, 'A'); });
  EXPECT_EQ(failure.message, FailureMessage::out_of_paper);
  EXPECT_EQ(failure.line, line::printer_row);
  EXPECT_TRUE(printer.printer_open);  // it opened; termination releases it
  close_printer(printer);
}

// A terminal whose other side has gone answers EIO. It gives no printer
// status to tell off line from a fault, so it is an I/O error.
TEST_F(PrinterOnTerminal, a_device_that_goes_away_mid_run_is_an_io_error) {
  begin_line(line::printer_row);
  print_line(printer.stream, {txt("FIRST ROW")});
  EXPECT_EQ(pty.receive(11), "FIRST ROW\r\n");

  pty.close_master();
  begin_line(line::printer_separator);
  try {
    put_line_end(printer.stream);
    FAIL() << "the write after the hang-up succeeded";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message, FailureMessage::device_io_error);
    EXPECT_EQ(failure.line, line::printer_separator);
  }
}

struct ErrorCase {
  PrinterStep step;
  int error_number;
  int lp_status;
  FailureMessage message;
};

TEST(PrinterErrors, each_condition_has_its_message) {
  constexpr int unknown = lp_status_unknown;
  constexpr int ready = LP_PBUSY | LP_PSELECD | LP_PERRORP;  // selected, no error
  const std::vector<ErrorCase> cases = {
      // Whatever stops the open: the printer is not available.
      {PrinterStep::open, ENOENT, unknown, FailureMessage::device_unavailable},
      {PrinterStep::open, EIO, unknown, FailureMessage::device_unavailable},
      {PrinterStep::open, ENOSPC, unknown, FailureMessage::device_unavailable},
      {PrinterStep::open, EBUSY, unknown, FailureMessage::device_unavailable},
      // Writes.
      {PrinterStep::write, ENXIO, unknown, FailureMessage::device_unavailable},
      {PrinterStep::write, ENODEV, unknown, FailureMessage::device_unavailable},
      {PrinterStep::write, EBADF, unknown, FailureMessage::device_unavailable},
      {PrinterStep::write, EINVAL, unknown, FailureMessage::device_unavailable},
      {PrinterStep::write, EACCES, unknown, FailureMessage::device_unavailable},
      {PrinterStep::write, EAGAIN, unknown, FailureMessage::device_timeout},
      {PrinterStep::write, EBUSY, unknown, FailureMessage::device_timeout},
      {PrinterStep::write, ETIMEDOUT, unknown, FailureMessage::device_timeout},
      {PrinterStep::write, ENOSPC, unknown, FailureMessage::out_of_paper},
      {PrinterStep::write, ENOSPC, ready, FailureMessage::out_of_paper},
      {PrinterStep::write, EIO, unknown, FailureMessage::device_io_error},
      {PrinterStep::write, EPIPE, unknown, FailureMessage::device_io_error},
      {PrinterStep::write, EFAULT, unknown, FailureMessage::device_io_error},
      // EIO from the parallel driver, told apart by the status lines.
      {PrinterStep::write, EIO, ready & ~LP_PSELECD, FailureMessage::device_timeout},
      {PrinterStep::write, EIO, ready & ~LP_PERRORP, FailureMessage::device_fault},
      {PrinterStep::write, EIO, ready | LP_POUTPA, FailureMessage::out_of_paper},
      {PrinterStep::write, EIO, (ready | LP_POUTPA) & ~LP_PSELECD, FailureMessage::out_of_paper},
      {PrinterStep::write, EIO, ready & ~LP_PSELECD & ~LP_PERRORP, FailureMessage::device_timeout},
      {PrinterStep::write, EIO, ready, FailureMessage::device_io_error},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(printer_failure(c.step, c.error_number, c.lp_status), c.message)
        << "step " << static_cast<int>(c.step) << " errno " << c.error_number << " status "
        << c.lp_status;
  }
}

}  // namespace
}  // namespace moontrack
