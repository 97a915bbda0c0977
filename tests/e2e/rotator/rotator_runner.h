// SPDX-License-Identifier: GPL-3.0-or-later
// The live program run as a child with arguments, read while it runs:
// standard output and error into pipes, or on a pseudo-terminal whose
// settings the test can compare. No configuration file is read.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace moontrack::e2e {

struct LiveRun {
  int pid = -1;
  int out = -1;        // standard output (the pty's master side on a pty)
  int err = -1;        // standard error (-1 on a pty: it goes to the terminal)
  int slave = -1;      // the test's own descriptor of the pty, if on one
  struct termios before {};  // the pty's settings before the start
  std::string out_text;
  std::string err_text;
  bool ended = false;
  int exit_status = -1;  // or -1 when it did not exit normally
  int term_signal = 0;
};

// Starts `binary` with `args`, standard input from /dev/null.
LiveRun start_live(const std::string& binary, const std::vector<std::string>& args);

// Starts it on a fresh 80x25 pseudo-terminal (standard input, output and
// error all on it).
LiveRun start_live_on_pty(const std::string& binary, const std::vector<std::string>& args);

// Reads output and error until `done()` is true (true) or `limit` passes or
// both streams end (false).
template <typename Done>
bool read_until(LiveRun& run, Done done, std::chrono::milliseconds limit);
bool read_some(LiveRun& run, std::chrono::milliseconds wait);

// Reads until the child ends; kills it after `limit`.
void wait_live(LiveRun& run, std::chrono::milliseconds limit);

// The lines of `text` (split at LF, CR removed).
std::vector<std::string> lines_of(const std::string& text);

// The comma-separated fields of `line`.
std::vector<std::string> fields_of(const std::string& line);

template <typename Done>
bool read_until(LiveRun& run, Done done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!read_some(run, std::min(left, std::chrono::milliseconds(100))) && run.out < 0 && run.err < 0) return done();
  }
  return true;
}

}  // namespace moontrack::e2e
