// SPDX-License-Identifier: GPL-3.0-or-later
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

// The command that starts `binary`: the binary itself, or, in a cross build,
// the emulator that runs target programs followed by it (the tests run under
// the emulator too, and an exec of a target program from them would fail).
std::vector<std::string> program_command(const std::string& binary);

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
  int held_slave = -1;           // the test's own descriptor of the terminal, if held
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

namespace moontrack::e2e {

// A descriptor read while the program runs, such as the master side of the
// pseudo-terminal that stands for the printer.
struct SideChannel {
  int fd = -1;                 // read end; closed and set to -1 after close_after
                               // bytes, at its end or on an error
  std::string received;        // every byte read from it
  // Once this many bytes have arrived, fd is closed: the device goes away
  // while the program is still writing to it.
  std::size_t close_after = std::string::npos;
};

// As run_redirected, and meanwhile reads `side` so that a device with a small
// buffer never fills; after the program's end it reads what is left until
// `side` has been quiet for a moment.
RunResult run_redirected_watching(std::string_view input, SideChannel& side,
                                  std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace moontrack::e2e

namespace moontrack::e2e {

// The program on a pseudo-terminal that the test holds open as well, as the
// shell that started it would: `held_slave` shares the open file with the
// program's standard streams, so the file status flags the program leaves
// behind (O_ASYNC, the SIGIO owner) can be seen. `before` is read before the
// program starts. Standard input or output can be given another descriptor
// instead of the terminal (a file, a pipe); standard error stays on it.
PtySession start_on_held_pty(int stdin_fd = -1, int stdout_fd = -1);

// The file status flags of the held terminal (F_GETFL), or -1.
int held_terminal_flags(const PtySession& s);

// Answers "Hit any key to return to system": waits for the prompt, then
// sends a key every 200 ms (keys that come during the prompt's pause are
// discarded) until the program ends. Returns how it ended.
RunResult answer_key_prompt(PtySession& s);

// Kills the program if it still runs and closes the session's descriptors.
void end_session(PtySession& s);

// The text rows a terminal shows after receiving `bytes` (trailing blanks
// removed), for checking where the cursor put things. Follows printable
// UTF-8 characters (one cell each), CR, LF, BS, ESC [ n A/B/C/D and the
// pending wrap after column `width`; other controls and sequences are skipped.
std::vector<std::string> screen_rows(std::string_view bytes, int width = 80);

// An unlinked temporary file holding `bytes`, positioned at its start.
int temporary_input(std::string_view bytes);

}  // namespace moontrack::e2e
