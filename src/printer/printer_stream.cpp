// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/printer_stream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include "printer/printer_device.h"
#include "printer/printer_errors.h"
#include "printer/spooler_job.h"
#include "numeric/program_line.h"
#include "numeric/run_failure.h"

namespace moontrack {

namespace {

constexpr unsigned char carriage_return = 13;
constexpr unsigned char line_feed = 10;
constexpr unsigned char backspace = 8;
constexpr unsigned char first_printable = 32;

PrinterStream& printer_of(TextStream& stream) {
  return *static_cast<PrinterStream*>(stream.device);
}

[[noreturn]] void fail_open(int fd, int error_number) {
  if (fd >= 0) ::close(fd);
  raise_failure(printer_failure(PrinterStep::open, error_number, lp_status_unknown));
}

// The parallel driver's status byte; returns 0 or the errno of the call.
int read_lp_status(int fd, int& status) {
  int result = 0;
  do {
    result = ::ioctl(fd, LPGETSTATUS, &status);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

// Opens the device and prepares it so that every byte reaches the printer
// unchanged and a printer that cannot print fails the write instead of
// blocking it.
void open_printer(PrinterStream& printer) {
  // Non-blocking, so that a FIFO without a reader, or a serial line without
  // carrier, does not hold the program at the open, and so that each write
  // waits in poll, where the wait has a limit and the break is heard.
  int fd = -1;
  do {
    fd = ::open(printer.device_path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail_open(-1, errno);

  struct stat info {};
  if (::fstat(fd, &info) != 0) fail_open(fd, errno);
  if (!S_ISCHR(info.st_mode)) fail_open(fd, ENODEV);

  bool parallel = false;
  if (::isatty(fd) == 1) {
    // A serial printer (or a pseudo-terminal): no output processing.
    struct termios settings {};
    if (::tcgetattr(fd, &settings) != 0) fail_open(fd, errno);
    ::cfmakeraw(&settings);
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) fail_open(fd, errno);
  } else if (major(info.st_rdev) == LP_MAJOR) {
    // The parallel driver would otherwise wait, possibly for ever, for a
    // printer that is off line or out of paper.
    if (::ioctl(fd, LPABORT, static_cast<unsigned long>(1)) != 0) fail_open(fd, errno);
    int status = 0;
    const int status_error = read_lp_status(fd, status);
    if (status_error == ENXIO || status_error == ENODEV) fail_open(fd, status_error);
    parallel = true;
  }

  printer.fd = fd;
  printer.parallel_driver = parallel;
  printer.printer_open = true;
}

// write(2) of one byte with SIGPIPE held back for this call only, so that a
// device that answers EPIPE fails the run with a report instead of killing
// the process; a SIGPIPE the write itself raised is taken off again.
ssize_t write_one_byte(int fd, unsigned char code) {
  sigset_t pipe_only;
  sigset_t previous;
  sigset_t pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  sigemptyset(&pending);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

  const ssize_t written = ::write(fd, &code, 1);
  const int saved_errno = errno;
  if (written < 0 && saved_errno == EPIPE && !was_pending) {
    const struct timespec no_wait {};
    sigtimedwait(&pipe_only, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved_errno;
  return written;
}

void add_note(PrinterStream& printer, const std::string& line) {
  if (!line.empty()) printer.notes += "moontrack: " + line + "\n";
}

using Clock = std::chrono::steady_clock;

// Waits until the device may take a byte, or `deadline`. A signal that
// arrives meanwhile has the operator keys looked at (a break leaves here as
// RunBreak); the break signals are held back between that look and the
// wait, so that none is missed. A device whose poll always says ready (the
// parallel driver has no poll of its own) is tried again after a short
// sleep rather than at once. Returns false at the deadline.
bool wait_for_device(int fd, Clock::time_point deadline, bool said_ready_before) {
  constexpr auto retry = std::chrono::milliseconds(10);
  sigset_t held;
  sigset_t before;
  sigemptyset(&held);
  for (int s : {SIGINT, SIGQUIT, SIGIO}) sigaddset(&held, s);
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
    pollfd p{fd, POLLOUT, 0};
    nfds_t count = 1;
    if (said_ready_before) {
      left = std::min<std::chrono::nanoseconds>(left, retry);
      count = 0;  // only the sleep
    }
    pthread_sigmask(SIG_BLOCK, &held, &before);
    if (operator_keys_arrived != 0) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      act_on_operator_keys();
      continue;
    }
    const struct timespec limit {
      static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)
    };
    const int ready = ::ppoll(&p, count, &limit, &before);
    const int saved_errno = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (ready < 0 && saved_errno == EINTR) continue;
    if (said_ready_before) return true;
    if (ready != 0) return true;  // ready, or an error the next write reports
  }
}

void send_to_device(PrinterStream& printer, unsigned char code) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(device_wait_ms);
  bool said_ready = false;
  for (;;) {
    const ssize_t written = write_one_byte(printer.fd, code);
    if (written == 1) return;
    if (written < 0 && errno == EINTR) {
      if (operator_keys_arrived != 0) act_on_operator_keys();
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for_device(printer.fd, deadline, said_ready)) {
        raise_failure(FailureMessage::device_timeout);
      }
      said_ready = true;
      continue;
    }
    const int error_number = written == 0 ? ETIMEDOUT : errno;
    int lp_status = lp_status_unknown;
    if (printer.parallel_driver) {
      int status = 0;
      if (read_lp_status(printer.fd, status) == 0) lp_status = status & 0xFF;
    }
    raise_failure(printer_failure(PrinterStep::write, error_number, lp_status));
  }
}

void send_byte(PrinterStream& printer, unsigned char code) {
  if (printer.job == nullptr) {
    send_to_device(printer, code);
    return;
  }
  add_to_kept_copy(printer.kept, code);
  std::string why;
  try {
    write_spooler_byte(*printer.job, code, why);
  } catch (const RunFailure&) {
    add_note(printer, why);
    throw;
  }
}

// The job could not be handed over: its spare is kept, and the notes say
// where.
void keep_failed_copy(PrinterStream& printer) {
  std::string why;
  const std::string path = keep_copy(printer.kept, why);
  if (!path.empty()) {
    add_note(printer, "the printer copy of this request is kept in " + path);
  } else {
    add_note(printer, "the printer copy of this request could not be kept in a file: " + printable(why));
  }
}

// Hands the open job over; false (with the notes) when it did not go. A
// break while the scheduler is awaited cancels the job and leaves here.
bool finish_job(PrinterStream& printer) {
  SpoolerJob* job = printer.job;
  printer.job = nullptr;
  printer.printer_open = false;
  std::string why;
  bool finished = false;
  try {
    finished = finish_spooler_job(job, why);
  } catch (...) {
    discard_kept_copy(printer.kept);
    throw;
  }
  if (finished) {
    discard_kept_copy(printer.kept);
    return true;
  }
  add_note(printer, why);
  keep_failed_copy(printer);
  return false;
}

void ensure_open(PrinterStream& printer) {
  if (printer.printer_open) return;
  if (printer.device_path != nullptr) {
    open_printer(printer);
    return;
  }
  std::string_view name;
  if (printer.station_name != nullptr) name = *printer.station_name;
  std::string why;
  try {
    printer.job = open_spooler_job(printer.destination, spooler_job_title(name), why);
  } catch (const RunFailure&) {
    add_note(printer, why);
    throw;
  }
  start_kept_copy(printer.kept);
  printer.printer_open = true;
  printer.job_has_echo = false;
}

void printer_put_char(TextStream& stream, unsigned char code) {
  PrinterStream& printer = printer_of(stream);
  ensure_open(printer);
  send_byte(printer, code);
  if (code >= first_printable) {
    stream.column += 1;
  } else if (code == carriage_return) {
    stream.column = 1;
    send_byte(printer, line_feed);
    stream.lines_ended += 1;
  } else if (code == backspace && stream.column > 1) {
    stream.column -= 1;
  }
  if (code >= first_printable && stream.column > stream.width) {
    send_byte(printer, carriage_return);
    send_byte(printer, line_feed);
    stream.column = 1;
    stream.lines_ended += 1;
  }
}

void printer_put_line_end(TextStream& stream) {
  PrinterStream& printer = printer_of(stream);
  ensure_open(printer);
  send_byte(printer, carriage_return);
  send_byte(printer, line_feed);
  stream.column = 1;
  stream.lines_ended += 1;
}

}  // namespace

void init_printer(PrinterStream& printer, const char* setting) {
  printer = PrinterStream{};
  printer.stream.put_char_fn = printer_put_char;
  printer.stream.put_line_end_fn = printer_put_line_end;
  printer.stream.device = &printer;
  const std::string_view text = setting;
  constexpr std::string_view spooler = "cups";
  if (text == spooler) return;
  if (text.size() > spooler.size() && text.substr(0, spooler.size() + 1) == "cups:") {
    printer.destination = text.substr(spooler.size() + 1);
    return;
  }
  printer.device_path = setting;
}

PrinterStream& printer_stream() {
  static PrinterStream printer;
  static const bool ready = (init_printer(printer, printer_setting), true);
  static_cast<void>(ready);
  return printer;
}

void end_printer_copy(PrinterStream& printer) {
  if (printer.job == nullptr) return;
  if (!finish_job(printer)) raise_failure(FailureMessage::device_io_error);
}

void end_echo_copy(PrinterStream& printer) {
  if (printer.job != nullptr && printer.job_has_echo) end_printer_copy(printer);
}

void end_echo_copy_of(void* printer) { end_echo_copy(*static_cast<PrinterStream*>(printer)); }

void close_printer(PrinterStream& printer, PrinterEnd how) {
  if (printer.job != nullptr) {
    // Cleared first: should ending the job fail, nothing is left to end a
    // second time.
    SpoolerJob* job = printer.job;
    if (how == PrinterEnd::cancel) {
      printer.job = nullptr;
      cancel_spooler_job(job);
      discard_kept_copy(printer.kept);
    } else if (spooler_job_broken(*job)) {
      printer.job = nullptr;
      cancel_spooler_job(job);
      keep_failed_copy(printer);
    } else {
      try {
        finish_job(printer);
      } catch (...) {
        // A break while the run's end waited on the scheduler: the job is
        // cancelled, and the run ends as it was ending.
      }
    }
  } else if (printer.printer_open) {
    ::close(printer.fd);
  }
  printer.fd = -1;
  printer.printer_open = false;
  printer.parallel_driver = false;
}

void write_printer_notes(PrinterStream& printer) {
  if (printer.notes.empty()) return;
  std::string text = printer.notes;
  printer.notes.clear();
  // A terminal in raw mode does not turn a line feed into a new line.
  if (::isatty(STDERR_FILENO) == 1) {
    std::string with_returns;
    for (const char c : text) {
      if (c == '\n') with_returns += '\r';
      with_returns += c;
    }
    text = with_returns;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard error is gone too: nothing more to tell
    done += static_cast<std::size_t>(n);
  }
}

void cancel_printer_at_signal() {
  cancel_spooler_job_at_signal();
  discard_kept_copy_at_signal();
}

void echo_char(PrinterStream& printer, unsigned char code) {
  put_char(printer.stream, code);
  if (printer.job != nullptr) printer.job_has_echo = true;
}

void echo_char_to(void* printer, unsigned char code) {
  echo_char(*static_cast<PrinterStream*>(printer), code);
}

}  // namespace moontrack
