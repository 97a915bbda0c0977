// Runs the program as a separate process: with redirected standard input and
// output, or on a pseudo-terminal.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

namespace moontrack::e2e {

struct RunResult {
  std::string output;     // everything written to standard output
  int exit_status = -1;   // exit status, or -1 when it did not exit normally
  int term_signal = 0;    // the signal that ended it, if any
  bool timed_out = false;
};

// Runs the program with `input` as standard input (a file) and standard
// output into a pipe. Kills it after `limit`.
RunResult run_redirected(std::string_view input,
                         std::chrono::seconds limit = std::chrono::seconds(60));

// The program on a pseudo-terminal of 80 columns and 25 rows.
struct PtySession {
  int master = -1;
  int pid = -1;
  std::string screen;            // every byte received so far
  bool exited = false;           // the program has ended; `status` holds how
  int status = 0;
  struct termios before{};       // the terminal's settings before the start
};

// Starts the program on a fresh pseudo-terminal.
PtySession start_on_pty();

// Sends keys to the program.
void send_keys(PtySession& s, std::string_view bytes);

// Reads what arrives until `text` has appeared after byte `from` of the
// screen (returns true) or `limit` passes (returns false).
bool wait_for(PtySession& s, std::string_view text, std::size_t from = 0,
              std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

// Reads what arrives for `quiet` of silence.
void drain(PtySession& s, std::chrono::milliseconds quiet = std::chrono::milliseconds(300));

// Waits for the program's end; returns its result (screen in output).
RunResult wait_exit(PtySession& s, std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

// The terminal's current settings as seen from the master side.
struct termios pty_settings(const PtySession& s);

// True when the two settings agree in every flag and control character.
bool same_settings(const struct termios& a, const struct termios& b);

// Splits program output at CR LF.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace moontrack::e2e
