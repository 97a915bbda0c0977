// SPDX-License-Identifier: GPL-3.0-or-later
// The port, the clock, the signals and the log around the controller's
// model: one thread waits in ppoll for a command byte, a due answer, the
// port's closing time or a signal (blocked everywhere but in the wait, so a
// signal is never lost between a check and the wait).
#include "rotator/serial_controller/serial_controller.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "rotator/serial_controller/controller_model.h"
#include "rotator/serial_controller/controller_options.h"

namespace moontrack::rotator::test {

namespace {

constexpr const char* program_name = "serial_controller";
// What --garbage answers: line noise with a line end, nothing Hamlib can parse.
constexpr const char* noise = "#~\x7f?%*&!\r\n";
// A command longer than this is noise too: the controller drops what it holds.
constexpr std::size_t longest_command = 64;

volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t close_signal = 0;

extern "C" void on_end_signal(int signal_number) { end_signal = signal_number; }
extern "C" void on_close_signal(int) { close_signal = 1; }

double steady_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes as the log shows them: printable ASCII as it is, the rest escaped.
std::string escaped(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') text += "\\r";
    else if (c == '\n') text += "\\n";
    else if (c == '"' || c == '\\') text += std::string("\\") + c;
    else if (u >= 0x20 && u < 0x7f) text += c;
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      text += hex;
    }
  }
  return text;
}

// One line an event: POSIX seconds with milliseconds, the same as UTC, the
// position at that moment, what happened and its bytes:
//   1738721700.123 2025-02-05T02:15:00.123Z az=12.34 el=5.00 rx "W350 020"
class ControllerLog {
 public:
  bool open(const std::string& path) {
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
  }
  ~ControllerLog() {
    if (file_ != nullptr) std::fclose(file_);
  }
  ControllerLog() = default;
  ControllerLog(const ControllerLog&) = delete;
  ControllerLog& operator=(const ControllerLog&) = delete;

  void write(const ControllerModel& model, const char* kind, const std::string& bytes) {
    if (file_ == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long ms = now.tv_nsec / 1000000;
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    char clock[40];
    strftime(clock, sizeof clock, "%Y-%m-%dT%H:%M:%S", &utc);
    std::fprintf(file_, "%lld.%03ld %s.%03ldZ az=%.2f el=%.2f %s \"%s\"\n", static_cast<long long>(now.tv_sec), ms,
                 clock, ms, model.az().position_deg, model.el().position_deg, kind, escaped(bytes).c_str());
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = nullptr;
};

struct DueAnswer {
  double due_s;
  std::string bytes;
};

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `text` to `path` whole: a reader polling for the file never sees
// half of it.
bool write_file_whole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fputs(text.c_str(), f) >= 0;
  if (std::fclose(f) != 0 || !written) return false;
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

class Controller {
 public:
  Controller(const ControllerSettings& settings, ControllerLog& log)
      : settings_(settings),
        log_(log),
        start_s_(steady_seconds()),
        model_(settings.az_rate_deg_s, settings.el_rate_deg_s, settings.start_az_deg, settings.start_el_deg,
               start_s_) {}

  ~Controller() { close_port(); }
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // Makes the port; false with the reason on standard error.
  bool open_port() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return fail("openpty");
    // Raw before anyone else opens the slave: no echo of a command back to
    // the client, no CR to LF translation. The slave stays open here too, so
    // a client's close never hangs the master up and the next client finds
    // the port as it was made.
    termios raw{};
    if (tcgetattr(slave_, &raw) != 0) return fail("tcgetattr");
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (tcsetattr(slave_, TCSANOW, &raw) != 0) return fail("tcsetattr");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    char name[256];
    if (ttyname_r(slave_, name, sizeof name) != 0) return fail("ttyname_r");
    path_ = name;
    if (!settings_.link.empty()) {
      ::unlink(settings_.link.c_str());
      if (::symlink(path_.c_str(), settings_.link.c_str()) != 0) return fail(settings_.link.c_str());
    }
    if (!settings_.path_file.empty()) {
      if (!write_file_whole(settings_.path_file, path_ + "\n")) return fail(settings_.path_file.c_str());
    } else {
      std::printf("%s\n", path_.c_str());
      std::fflush(stdout);
    }
    log_.write(model_, "note", "open " + path_);
    return true;
  }

  // Runs until a stop signal.
  void run(const sigset_t& wait_mask) {
    while (end_signal == 0) {
      double now = steady_seconds();
      if (master_ >= 0 && (close_signal != 0 || (settings_.close_after_s && now >= start_s_ + *settings_.close_after_s))) {
        model_.advance(now);
        log_.write(model_, "note", "port closed");
        close_port();
      }
      send_due_answers(now);
      timespec wait{};
      timespec* timeout = nullptr;
      double until = HUGE_VAL;
      if (!due_.empty()) until = due_.front().due_s;
      if (master_ >= 0 && settings_.close_after_s) until = std::fmin(until, start_s_ + *settings_.close_after_s);
      if (until != HUGE_VAL) {
        const double left = std::fmax(0.0, until - now);
        wait.tv_sec = static_cast<time_t>(left);
        wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
        timeout = &wait;
      }
      pollfd port{master_, POLLIN, 0};
      const int ready = ppoll(&port, master_ >= 0 ? 1 : 0, timeout, &wait_mask);
      if (ready > 0 && (port.revents & POLLIN) != 0) receive();
    }
    model_.advance(steady_seconds());
    log_.write(model_, "note", std::string("end on signal ") + std::to_string(end_signal));
  }

 private:
  bool fail(const char* what) {
    std::fprintf(stderr, "%s: %s: %s\n", program_name, what, std::strerror(errno));
    return false;
  }

  void close_port() {
    if (master_ < 0) return;
    ::close(master_);
    ::close(slave_);
    master_ = slave_ = -1;
    due_.clear();
    if (!settings_.link.empty()) ::unlink(settings_.link.c_str());
  }

  void receive() {
    char bytes[256];
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = bytes[i];
      if (c == '\n') continue;
      if (c != '\r') {
        if (line_.size() < longest_command) line_ += c;
        continue;
      }
      handle(line_);
      line_.clear();
    }
  }

  void handle(const std::string& line) {
    const double now = steady_seconds();
    model_.advance(now);
    log_.write(model_, "rx", line);
    auto answer = model_.command(line, now);
    const bool silent =
        settings_.silent || (settings_.silent_after_s && now - start_s_ >= *settings_.silent_after_s);
    if (!answer || silent) return;
    if (settings_.reading) answer = fixed_reading(*answer);
    // Answers leave in order, each at least the delay after its command.
    double due = now + settings_.reply_delay_s;
    if (!due_.empty()) due = std::fmax(due, due_.back().due_s);
    due_.push_back({due, settings_.garbage ? std::string(noise) : *answer});
    send_due_answers(now);
  }

  // A reading's answer with the fixed figures of --reading; any other
  // answer as it is.
  std::string fixed_reading(const std::string& answer) const {
    const auto figure = [](int value) {
      char text[16];
      std::snprintf(text, sizeof text, "%03d", value);
      return std::string(text);
    };
    const std::string az = "AZ=" + figure(settings_.reading->first);
    const std::string el = "EL=" + figure(settings_.reading->second);
    if (answer.rfind("AZ=", 0) == 0) {
      return answer.find("EL=") != std::string::npos ? az + "  " + el + "\r\n" : az + "\r\n";
    }
    if (answer.rfind("EL=", 0) == 0) return el + "\r\n";
    return answer;
  }

  void send_due_answers(double now) {
    while (master_ >= 0 && !due_.empty() && due_.front().due_s <= now) {
      model_.advance(now);
      write_all(master_, due_.front().bytes);
      log_.write(model_, "tx", due_.front().bytes);
      due_.pop_front();
    }
  }

  const ControllerSettings& settings_;
  ControllerLog& log_;
  double start_s_;
  ControllerModel model_;
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::string line_;
  std::deque<DueAnswer> due_;
};

}  // namespace

int run_serial_controller(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ControllerSettings settings;
  if (const auto e = read_controller_options(args, settings)) {
    std::fprintf(stderr, "%s: %s\n", program_name, e->c_str());
    return 2;
  }
  if (settings.help) {
    std::fputs(controller_help_text().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // The stop and close signals are blocked but inside the wait.
  sigset_t handled;
  sigemptyset(&handled);
  for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) sigaddset(&handled, s);
  sigset_t wait_mask;
  sigprocmask(SIG_BLOCK, &handled, &wait_mask);
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigdelset(&wait_mask, s);
  sigdelset(&wait_mask, SIGUSR1);
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) install(s, on_end_signal);
  install(SIGUSR1, on_close_signal);
  signal(SIGPIPE, SIG_IGN);

  ControllerLog log;
  if (!log.open(settings.log)) {
    std::fprintf(stderr, "%s: %s: %s\n", program_name, settings.log.c_str(), std::strerror(errno));
    return 1;
  }
  Controller controller(settings, log);
  if (!controller.open_port()) return 1;
  controller.run(wait_mask);
  return 0;
}

}  // namespace moontrack::rotator::test
