// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_program.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "live/command_line.h"
#include "live/config_file.h"
#include "live/help_text.h"
#include "live/live_clock.h"
#include "live/live_rotator.h"
#include "live/live_screen.h"
#include "live/live_state.h"
#include "live/record_lines.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal.h"

#ifndef MOONTRACK_VERSION
#define MOONTRACK_VERSION "0"
#endif

namespace moontrack {
namespace {

constexpr const char* program_name = "moontrack-live";

// The signal that asked the run to end (SIGINT, SIGQUIT, SIGTERM, SIGHUP),
// or 0. The loop ends at its next wake-up and cleans up before it ends.
volatile std::sig_atomic_t stop_signal = 0;

void on_stop_signal(int sig) { stop_signal = sig; }

// A stop from outside (SIGTSTP) gives the terminal back, then stops; on
// SIGCONT raw mode comes back and the screen is drawn afresh.
volatile std::sig_atomic_t redraw_wanted = 0;

void on_continue(int) {
  resume_terminal();
  redraw_wanted = 1;
}

void on_terminal_stop(int) {
  const int saved = errno;
  suspend_terminal();
  // Stop by the default action, here and now: the signal is let through
  // while its handler runs, and the process stops inside raise.
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Continued.
  struct sigaction sa {};
  sa.sa_handler = on_terminal_stop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  resume_terminal();
  redraw_wanted = 1;
  errno = saved;
}

const int stop_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Installs the handlers and blocks the stop signals outside the waits, so
// one that arrives between a check and a wait is not missed. `during_wait`
// is the mask to wait with.
void install_signals(sigset_t& during_wait) {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  for (const int sig : stop_signals) sigaction(sig, &sa, nullptr);
  sa.sa_handler = on_continue;
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = on_terminal_stop;
  sigaction(SIGTSTP, &sa, nullptr);
  sigset_t block;
  sigemptyset(&block);
  for (const int sig : stop_signals) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &during_wait);
  for (const int sig : stop_signals) sigdelset(&during_wait, sig);
}

// Ends by the signal that stopped the run (SIGTERM, SIGHUP, SIGINT from
// outside), with its default action, as the shell expects of a program
// killed by it. SIGQUIT ends it normally, without a core dump.
void end_by_stop_signal() {
  const int sig = stop_signal;
  if (sig != SIGTERM && sig != SIGHUP && sig != SIGINT) return;
  signal(sig, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

void usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
}

// Writes all of `bytes` to `fd`; false on an error (EINTR retried).
bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Waits up to `seconds` for input on `fd` (-1: none) or a stop signal.
// Returns true when input is waiting.
bool wait_for_input(int fd, double seconds, const sigset_t& during_wait) {
  struct timespec ts {};
  const double s = seconds > 0.0 ? seconds : 0.0;
  ts.tv_sec = static_cast<time_t>(s);
  ts.tv_nsec = static_cast<long>((s - std::floor(s)) * 1e9);
  struct pollfd p {fd, POLLIN, 0};
  const int n = ppoll(&p, fd >= 0 ? 1 : 0, &ts, &during_wait);
  return n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// The rotator's warnings on standard error, when there is no screen.
void warn_on_stderr(LiveRotator* rotator) {
  if (rotator == nullptr) return;
  for (const std::string& w : rotator->take_warnings()) std::fprintf(stderr, "%s: %s\n", program_name, w.c_str());
}

// How long a line waits for the rotator to take up its update, so that the
// line shows the rotator at that update; a rotator slower than this shows
// the update before.
constexpr double line_settle_s = 0.5;

int run_lines(const LivePlan& plan, const LiveClock& clock, const sigset_t& during_wait,
              LiveRotator* rotator) {
  const LiveSettings& c = plan.config;
  if (!write_all(STDOUT_FILENO, record_header() + (rotator ? rotator_header() : "") + "\n")) {
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_name,
                 std::strerror(errno));
    return 1;
  }
  double instant = clock_now(clock);
  while (stop_signal == 0) {
    const LiveState state = compute_live_state(instant, plan);
    std::string line = record_line(state);
    if (rotator != nullptr) {
      rotator->update(state, plan, clock_real_seconds(clock));
      rotator->settle(state.at, line_settle_s);
      line += rotator_fields(rotator->status());
      warn_on_stderr(rotator);
    }
    if (!write_all(STDOUT_FILENO, line + "\n")) {
      std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_name,
                   std::strerror(errno));
      return 1;
    }
    if (c.once) break;
    instant = next_update(instant, c.every_s);
    while (stop_signal == 0) {
      const double wait = real_seconds_until(clock, instant);
      if (wait <= 0.0) break;
      wait_for_input(-1, wait, during_wait);
    }
  }
  return 0;
}

// Keys that end the screen: q, Ctrl+C, Ctrl+\.
bool is_quit_key(Key k) {
  return k == static_cast<Key>('q') || k == static_cast<Key>('Q') || k == Key::ctrl_c ||
         k == static_cast<Key>(0x1C);
}

// The rotator's rows at the foot of the screen.
constexpr std::size_t rotator_first_row = 19;

int run_screen(const LivePlan& plan, const LiveClock& clock, const sigset_t& during_wait,
               LiveRotator* rotator) {
  const LiveSettings& c = plan.config;
  const int key_fd = enter_raw_mode(STDIN_FILENO) ? STDIN_FILENO : -1;
  KeyDecoder decoder;
  std::vector<Key> keys;
  bool first = true;
  bool quit = false;
  int status = 0;
  std::string last_warning;
  std::vector<std::string> rows;
  double instant = clock_now(clock);
  while (!quit && stop_signal == 0) {
    const LiveState state = compute_live_state(instant, plan);
    if (redraw_wanted != 0) {
      redraw_wanted = 0;
      first = true;
    }
    rows = render_screen(state, plan);
    if (rotator != nullptr) {
      rotator->update(state, plan, clock_real_seconds(clock));
      for (const std::string& w : rotator->take_warnings()) last_warning = w;
      const auto own = rotator_rows(rotator->name(), rotator->status(), last_warning);
      for (std::size_t i = 0; i < own.size(); ++i) {
        rows[rotator_first_row + i] = own[i];
        rows[rotator_first_row + i].resize(screen_width, ' ');
      }
    }
    if (!write_all(STDOUT_FILENO, screen_frame(rows, first))) {
      status = 1;  // the terminal has gone: nothing left to show it on
      break;
    }
    first = false;
    instant = next_update(instant, c.every_s);
    while (!quit && stop_signal == 0) {
      const double wait = real_seconds_until(clock, instant);
      const bool pending = decoder_waiting(decoder);
      const double limit = pending ? std::min(wait, decoder_timeout_ms / 1000.0) : wait;
      if (wait <= 0.0 && !pending) break;
      if (!wait_for_input(key_fd, limit, during_wait)) {
        if (pending) decode_timeout(decoder, keys);
        if (wait <= 0.0) break;
        continue;
      }
      unsigned char buf[64];
      const ssize_t n = read(key_fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        quit = true;  // the terminal was closed
        break;
      }
      for (ssize_t i = 0; i < n; ++i) decode_byte(decoder, buf[i], keys);
      for (const Key k : keys) {
        if (is_quit_key(k)) quit = true;
      }
      keys.clear();
    }
  }
  if (rotator != nullptr) {
    // The rotator is stopped and closed before the terminal is given back;
    // parking may take a while, so the screen says so.
    if (status == 0 && plan.config.rotator.pointing.park_on_exit && !rows.empty()) {
      rows[rotator_first_row + 2] = "Parking the rotator before the end...";
      rows[rotator_first_row + 2].resize(screen_width, ' ');
      write_all(STDOUT_FILENO, screen_frame(rows, first));
    }
    rotator->finish();
  }
  write_all(STDOUT_FILENO, "\r\n");
  restore_terminal();
  warn_on_stderr(rotator);
  return status;
}

}  // namespace

int run_live_program(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The command line alone first: --help and --version work whatever the file says.
  LiveSettings probe;
  if (const auto e = read_command_line(args, probe)) {
    usage_error(e->text);
    return 2;
  }
  if (probe.help) {
    std::fputs(help_text().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (probe.version) {
    std::printf("%s %s\n", program_name, MOONTRACK_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // The file, then the command line over it: read once above without a
  // refusal, it reads again without one.
  LiveSettings config;
  if (const auto e = read_config_file(
          config_file_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), config)) {
    usage_error(e->text);
    return 2;
  }
  read_command_line(args, config);
  if (const auto e = check_settings(config)) {
    usage_error(e->text);
    return 2;
  }
  const LivePlan plan = make_plan(config);
  std::unique_ptr<LiveRotator> rotator;
  if (config.rotator.given) {
    auto opened = LiveRotator::open(config);
    if (!opened) {
      std::fprintf(stderr, "%s: cannot open the rotator %s\n", program_name, opened.fault().text.c_str());
      return 1;
    }
    rotator = std::move(*opened);
  }
  sigset_t during_wait;
  install_signals(during_wait);
  // The clock is read here and only here; every update takes its instant.
  const LiveClock clock = start_clock(config.at, config.speed);
  const bool screen = !config.once && isatty(STDOUT_FILENO) == 1;
  const int status = screen ? run_screen(plan, clock, during_wait, rotator.get())
                            : run_lines(plan, clock, during_wait, rotator.get());
  if (rotator) {
    // A single update points the rotator and leaves it going there; every
    // other end stops it.
    rotator->finish(!(config.once && stop_signal == 0));
    warn_on_stderr(rotator.get());
  }
  end_by_stop_signal();
  return status;
}

}  // namespace moontrack
