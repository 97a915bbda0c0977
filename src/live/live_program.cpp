// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/command_line.h"
#include "live/config_file.h"
#include "live/help_text.h"
#include "live/live_clock.h"
#include "live/live_output.h"
#include "live/live_radio.h"
#include "live/live_rotator.h"
#include "live/live_screen.h"
#include "live/live_state.h"
#include "live/plan_run.h"
#include "live/record_lines.h"
#include "live/rotator_text.h"
#include "live/sked_text.h"
#include "sys/descriptors.h"
#include "sys/waits.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_signals.h"
#include "terminal/terminal.h"
#include "terminal/terminal_size.h"

#ifndef MOONTRACK_VERSION
#define MOONTRACK_VERSION "0"
#endif

namespace moontrack {
namespace {

constexpr const char* program_name = "moontrack-live";

void usage_error(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
}

// Waits up to `seconds` for input on `fd` (-1: none) or an end signal.
// Returns true when input is waiting.
bool wait_for_input(int fd, double seconds, const sys::SignalSet& during_wait) {
  return sys::wait_for_input(fd, sys::limit_seconds(seconds), during_wait);
}

// The rotator's warnings on standard error, when there is no screen.
void warn_on_stderr(LiveRotator* rotator) {
  if (rotator == nullptr) return;
  for (const std::string& w : rotator->take_warnings()) std::fprintf(stderr, "%s: %s\n", program_name, w.c_str());
}

// The radio's, likewise.
void warn_on_stderr(LiveRadio* radio) {
  if (radio == nullptr) return;
  for (const std::string& w : radio->take_warnings()) std::fprintf(stderr, "%s: %s\n", program_name, w.c_str());
}

// The radio's columns of the line at `instant`.
std::string radio_columns(const LiveRadio& radio, double instant) {
  const std::optional<double> at = radio.status_time();
  const radio::RigStatus status = radio.status();
  return radio_fields(status, at ? std::optional<double>(instant - *at) : std::nullopt);
}

// The rig on the screen `rows`: which rig, its state and what it reads back
// on the keys' row (the rows above are the sked's and the rotator's), with
// the last warning where it fits; the keys are then said at the end of the
// first row. What was sent, and when, is in the lines. The row is made for
// the terminal's width where that is narrower, so that the state and the
// frequencies read back are what it keeps.
void put_radio_rows(std::vector<std::string>& rows, const LiveRadio& radio, const std::string& last_warning) {
  const auto size = terminal_size(sys::standard_output);
  const std::size_t width =
      size ? static_cast<std::size_t>(std::clamp(size->columns - 1, 1, screen_width)) : screen_width;
  std::string row = radio_rows(radio.name(), radio.status(), "", width)[0];
  if (!last_warning.empty() && row.size() + 8 < width) {
    row = shorten_end(row + "  ! " + last_warning, width);
  }
  rows[keys_row] = row;
  rows[keys_row].resize(screen_width, ' ');
  const std::size_t end = rows[0].find_last_not_of(' ');
  rows[0].resize(end == std::string::npos ? 0 : end + 1);
  rows[0] += "  q ends";
  rows[0].resize(screen_width, ' ');
}

// How long a single update (--once) waits for the rotator to take it up, so
// that its one line shows the rotator at that update. Other lines never
// wait: each shows the last status the rotator's thread has, and its age.
constexpr double once_settle_s = 5.0;

// The rotator's columns of the line at `instant`.
std::string rotator_columns(const LiveRotator& rotator, double instant) {
  // The instant first: a status taken up in between is then only said to be
  // older than it is.
  const std::optional<double> at = rotator.status_time();
  const rotator::TrackerStatus status = rotator.status();
  return rotator_fields(status, at ? std::optional<double>(instant - *at) : std::nullopt);
}

// Waits for the first update's instant (under a second at the clock's
// rate), letting the stop signals through.
void wait_for_first_update(const LiveClock& clock, double instant,
                           const sys::SignalSet& during_wait) {
  sys::let_signals_through(during_wait);
  while (end_signal_arrived() == 0) {
    const double wait = real_seconds_until(clock, instant);
    if (wait <= 0.0) break;
    wait_for_input(-1, wait, during_wait);
  }
}

int run_lines(const LivePlan& plan, const LiveClock& clock, const sys::SignalSet& during_wait,
              LiveOutput& out, LiveRotator* rotator, LiveRadio* radio) {
  const LiveSettings& c = plan.config;
  const bool sked = c.sked_mhz || c.period_given;
  const std::string header = record_header() + (sked ? sked_header() : "") +
                             (rotator ? rotator_header() : "") + (radio ? radio_header() : "") + "\n";
  if (!out.write(header)) {
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_name,
                 std::strerror(errno));
    return 1;
  }
  LiveCache cache;
  const FirstUpdate first = first_update(clock);
  double instant = first.at;
  bool in_leap_second = first.in_leap_second;
  wait_for_first_update(clock, instant, during_wait);
  while (end_signal_arrived() == 0) {
    const LiveState state = compute_live_state(instant, plan, cache, in_leap_second);
    in_leap_second = false;
    std::string line = record_line(state);
    if (state.sked) line += sked_fields(state);
    if (rotator != nullptr) {
      rotator->update(state, plan, clock_real_seconds(clock));
      if (c.once) rotator->settle(state.at, once_settle_s);
      line += rotator_columns(*rotator, state.at);
      warn_on_stderr(rotator);
    }
    if (radio != nullptr) {
      radio->update(state, plan, clock_real_seconds(clock));
      if (c.once) radio->settle(state.at, once_settle_s);
      line += radio_columns(*radio, state.at);
      warn_on_stderr(radio);
    }
    if (!out.write(line + "\n")) {
      std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_name,
                   std::strerror(errno));
      return 1;
    }
    if (c.once) break;
    instant = next_update(instant, c.every_s);
    // At full speed the next update is due before this one is out, and the
    // stop signals come through only in a wait: one of no time, then.
    sys::let_signals_through(during_wait);
    while (end_signal_arrived() == 0) {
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
constexpr std::size_t rotator_first_row = rotator_row;

// Clears the terminal and puts the cursor top left: a redraw after a stop
// or a change of size starts on a clean screen, so nothing of the old
// frame, wrapped to the new width, stays below the new one.
constexpr const char* clear_terminal = "\x1b[H\x1b[2J";

int run_screen(const LivePlan& plan, const LiveClock& clock, const sys::SignalSet& during_wait,
               LiveOutput& out, LiveRotator* rotator, LiveRadio* radio) {
  const LiveSettings& c = plan.config;
  const int key_fd = enter_raw_mode(sys::standard_input) ? sys::standard_input : -1;
  KeyDecoder decoder;
  std::vector<Key> keys;
  bool first = true;
  bool quit = false;
  int status = 0;
  std::string last_warning;
  std::string last_radio_warning;
  std::vector<std::string> rows;
  std::size_t shown_rows = 0;
  // Puts `rows` on the terminal, cut to its size; false when the terminal
  // has gone.
  const auto draw = [&] {
    const auto size = terminal_size(sys::standard_output);
    const std::vector<std::string> shown =
        size ? fit_screen(rows, size->rows, size->columns, radio != nullptr) : rows;
    const bool redraw = take_redraw_request() || (!first && shown.size() != shown_rows);
    std::string bytes = redraw ? clear_terminal : "";
    bytes += screen_frame(shown, first || redraw);
    shown_rows = shown.size();
    first = false;
    return out.write(bytes);
  };
  LiveCache cache;
  const FirstUpdate start = first_update(clock);
  double instant = start.at;
  bool in_leap_second = start.in_leap_second;
  wait_for_first_update(clock, instant, during_wait);
  while (!quit && end_signal_arrived() == 0) {
    const LiveState state = compute_live_state(instant, plan, cache, in_leap_second);
    in_leap_second = false;
    rows = render_screen(state, plan);
    if (rotator != nullptr) {
      rotator->update(state, plan, clock_real_seconds(clock));
      for (const std::string& w : rotator->take_warnings()) last_warning = w;
      const auto own = rotator_rows(rotator->name(), rotator->status(), last_warning, screen_width);
      for (std::size_t i = 0; i < own.size(); ++i) {
        rows[rotator_first_row + i] = own[i];
        rows[rotator_first_row + i].resize(screen_width, ' ');
      }
    }
    if (radio != nullptr) {
      radio->update(state, plan, clock_real_seconds(clock));
      for (const std::string& w : radio->take_warnings()) last_radio_warning = w;
      put_radio_rows(rows, *radio, last_radio_warning);
    }
    if (!draw()) {
      status = 1;  // the terminal has gone: nothing left to show it on
      break;
    }
    instant = next_update(instant, c.every_s);
    // The keys are looked at after every update, and the stop signals let
    // through, also when the next update is due at once (full speed).
    bool looked = false;
    while (!quit && end_signal_arrived() == 0) {
      const double wait = real_seconds_until(clock, instant);
      const bool pending = decoder_waiting(decoder);
      const double limit = pending ? std::min(wait, decoder_timeout_ms / 1000.0) : wait;
      if (wait <= 0.0 && !pending && looked) break;
      looked = true;
      // A stop or a new size is drawn at once, with the update shown.
      if (redraw_requested() && !draw()) {
        status = 1;
        quit = true;
        break;
      }
      if (!wait_for_input(key_fd, limit, during_wait)) {
        if (pending) decode_timeout(decoder, keys);
        if (wait <= 0.0) break;
        continue;
      }
      unsigned char buf[64];
      const long n = sys::read_some(key_fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        quit = true;  // the terminal was closed
        break;
      }
      for (long i = 0; i < n; ++i) decode_byte(decoder, buf[i], keys);
      for (const Key k : keys) {
        if (is_quit_key(k)) quit = true;
      }
      keys.clear();
    }
  }
  if (rotator != nullptr) {
    // The rotator is stopped and closed before the terminal is given back;
    // parking may take a while, so the screen says so, and only to a
    // rotator that is there: a lost one is shown as the status has it.
    if (status == 0 && !rows.empty()) {
      const rotator::TrackerStatus last = rotator->status();
      auto own = rotator_rows(rotator->name(), last, last_warning, screen_width);
      if (last.connected && plan.config.rotator.pointing.park_on_exit) own[2] = "Parking the rotator before the end...";
      for (std::size_t i = 0; i < own.size(); ++i) {
        rows[rotator_first_row + i] = own[i];
        rows[rotator_first_row + i].resize(screen_width, ' ');
      }
      draw();
    }
    // A second end signal, or q (or Ctrl+C, Ctrl+\\) typed meanwhile, cuts
    // the parking short: the stop goes out at once.
    const int signals_before = end_signals_received();
    rotator->finish(true, [&] {
      sys::let_signals_through(during_wait);
      if (end_signals_received() != signals_before) return true;
      if (key_fd < 0 || !wait_for_input(key_fd, 0.0, during_wait)) return false;
      unsigned char buf[64];
      const long n = sys::read_some(key_fd, buf, sizeof buf);
      if (n <= 0) return n == 0;  // a closed terminal cuts it short too
      for (long i = 0; i < n; ++i) decode_byte(decoder, buf[i], keys);
      bool cut = false;
      for (const Key k : keys) cut = cut || is_quit_key(k);
      keys.clear();
      return cut;
    });
  }
  // The rig is closed, on the frequencies last set, before the terminal is
  // given back.
  if (radio != nullptr) radio->finish();
  out.write("\r\n");
  restore_terminal();
  warn_on_stderr(rotator);
  warn_on_stderr(radio);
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
  if (probe.help || probe.version) {
    if (probe.help) {
      std::fputs(help_text().c_str(), stdout);
    } else {
      std::printf("%s %s\n", program_name, MOONTRACK_VERSION);
    }
    // A text longer than the stream's buffer has met the error before the
    // flush, which then has nothing left to fail on.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_name,
                 std::strerror(errno));
    return 1;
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
  // A plan is written once and the program ends: no screen, no rotator or
  // rig (the file may name them for the live display), no input.
  if (config.plan.days > 0) return run_plan(config, program_name);
  const LivePlan plan = make_plan(config);
  // The end signals are blocked before the rotator's thread starts, which
  // inherits the mask: they reach only this thread, in its waits, and never
  // break off the worker's Hamlib I/O. One that comes while the rotator
  // opens is acted on at the first wait.
  const sys::SignalSet during_wait = install_screen_signals();
  std::unique_ptr<LiveRotator> rotator;
  if (config.rotator.given) {
    auto opened = LiveRotator::open(config);
    if (!opened) {
      std::fprintf(stderr, "%s: cannot open the rotator %s\n", program_name, opened.fault().text.c_str());
      return 1;
    }
    rotator = std::move(*opened);
  }
  std::unique_ptr<LiveRadio> radio;
  if (config.radio.given) {
    auto opened = LiveRadio::open(config);
    if (!opened) {
      std::fprintf(stderr, "%s: cannot open the rig %s\n", program_name, opened.fault().text.c_str());
      return 1;
    }
    radio = std::move(*opened);
    // Said before the first update: no split, a PTT that cannot be read.
    if (!(!config.once && sys::is_terminal(sys::standard_output))) warn_on_stderr(radio.get());
  }
  // The clock is read here and only here; every update takes its instant.
  const LiveClock clock = start_clock(config.at, config.speed, config.at_leap_second);
  const bool screen = !config.once && sys::is_terminal(sys::standard_output);
  LiveOutput out(during_wait);
  const int status = screen ? run_screen(plan, clock, during_wait, out, rotator.get(), radio.get())
                            : run_lines(plan, clock, during_wait, out, rotator.get(), radio.get());
  if (rotator) {
    // A single update points the rotator and leaves it going there; every
    // other end stops it.
    // A second end signal cuts parking short.
    const int signals_before = end_signals_received();
    rotator->finish(!(config.once && end_signal_arrived() == 0), [&] {
      sys::let_signals_through(during_wait);
      return end_signals_received() != signals_before;
    });
    warn_on_stderr(rotator.get());
  }
  if (radio) {
    radio->finish();
    warn_on_stderr(radio.get());
  }
  end_by_end_signal();
  return status;
}

}  // namespace moontrack
