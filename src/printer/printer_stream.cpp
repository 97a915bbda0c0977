// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/printer_stream.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/lp.h>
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
  // O_NONBLOCK only for the open itself: a FIFO without a reader, or a
  // serial line without carrier, must not hold the program here.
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

  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail_open(fd, errno);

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

void send_byte(PrinterStream& printer, unsigned char code) {
  if (printer.job != nullptr) {
    write_spooler_byte(*printer.job, code);
    return;
  }
  for (;;) {
    const ssize_t written = write_one_byte(printer.fd, code);
    if (written == 1) return;
    if (written < 0 && errno == EINTR) continue;
    const int error_number = written == 0 ? ETIMEDOUT : errno;
    int lp_status = lp_status_unknown;
    if (printer.parallel_driver) {
      int status = 0;
      if (read_lp_status(printer.fd, status) == 0) lp_status = status & 0xFF;
    }
    raise_failure(printer_failure(PrinterStep::write, error_number, lp_status));
  }
}

void ensure_open(PrinterStream& printer) {
  if (printer.printer_open) return;
  if (printer.device_path != nullptr) {
    open_printer(printer);
    return;
  }
  std::string_view name;
  if (printer.station_name != nullptr) name = *printer.station_name;
  printer.job = open_spooler_job(printer.destination, spooler_job_title(name));
  printer.printer_open = true;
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

void close_printer(PrinterStream& printer) {
  if (printer.job != nullptr) {
    // Cleared first: should ending the document fail, nothing is left to
    // close a second time.
    SpoolerJob* job = printer.job;
    printer.job = nullptr;
    close_spooler_job(job);
  } else if (printer.printer_open) {
    ::close(printer.fd);
  }
  printer.fd = -1;
  printer.printer_open = false;
  printer.parallel_driver = false;
}

void echo_char(PrinterStream& printer, unsigned char code) { put_char(printer.stream, code); }

void echo_char_to(void* printer, unsigned char code) {
  echo_char(*static_cast<PrinterStream*>(printer), code);
}

}  // namespace moontrack
