// SPDX-License-Identifier: GPL-3.0-or-later
// The console: standard output as a TextStream, and standard input as keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textio/text_stream.h"

namespace moontrack {

// The console of the run. With both standard streams on a terminal, output is
// shown as code page 437 glyphs in UTF-8 and answers are typed into the
// editor; otherwise output goes out as raw bytes and input is read byte by
// byte. Output is buffered and flushed before every wait for a key.
struct Console {
  TextStream stream;                 // column keeping; stream.device is this record
  int out_fd = 1;                    // -1: output only collected in `captured`
  int in_fd = 0;                     // -1: input only from `memory_input`
  bool stdin_is_console = false;     // standard input is a terminal
  bool stdout_is_console = false;    // standard output is a terminal
  std::string out_buffer;            // bytes not yet written to out_fd
  std::string* captured = nullptr;   // when set, flushed bytes are appended here too
  // Printer echo: while *echo_on is true, every character the console writes
  // is also passed to echo_fn (a line end as code 13).
  void (*echo_fn)(void* target, unsigned char code) = nullptr;
  void* echo_target = nullptr;
  const bool* echo_on = nullptr;
  // Called with echo_target before every wait for an answer, echo on or off:
  // the printer ends a job the echo is in, so that none stays open while
  // the operator thinks.
  void (*echo_pause_fn)(void* target) = nullptr;
  std::string_view memory_input;     // input bytes when in_fd is -1
  std::size_t memory_pos = 0;
  std::string in_buffer;             // bytes read from in_fd, not yet used
  std::size_t in_pos = 0;
  bool in_eof = false;               // standard input has ended
  bool last_byte_cr = false;         // the previous input byte was 13
  bool out_lost = false;             // a write to out_fd failed; output is dropped
  int out_error = 0;                 // the errno of that write
  long long last_flush_ms = 0;       // when output was last handed to the system
  int lines_before_clock = 0;        // line ends left before the clock is read again
};

// Thrown by flush_console when standard output cannot be written: the run
// ends at once. Thrown once; later output is dropped.
struct OutputLost {
  int error_number;
};

// Sets up a console over file descriptors; tests whether they are terminals.
void init_console(Console& console, int in_fd, int out_fd);

// Sets up a console over memory: output collected in `captured`, input from
// `input`. Both count as redirected.
void init_memory_console(Console& console, std::string_view input, std::string* captured);

// True when answers are typed into the editor (both streams are terminals).
inline bool console_is_interactive(const Console& c) {
  return c.stdin_is_console && c.stdout_is_console;
}

// Writes pending output. Throws OutputLost when the system refuses it.
// While a break is waiting to be carried out it stops waiting for a reader
// that takes nothing and keeps the rest for the end of the run.
void flush_console(Console& console);

// The last write of a run: as flush_console, but what is left is dropped
// once standard output has taken nothing for `limit_ms` (-1: no limit) or a
// break signal comes, so that a stalled reader cannot hold the run's end.
void flush_console_at_end(Console& console, int limit_ms);

// Appends bytes as they stand, outside the column keeping and never echoed
// to the printer (failure reports, "*Break*", terminal control sequences).
void write_console_raw(Console& console, std::string_view bytes);

// Sounds the bell, on a terminal only.
void console_bell(Console& console);

// Next byte of redirected standard input (or memory input), or -1 at its
// end (a read of 0 bytes, or an error that reading again cannot mend).
// Blocks; a break signal meanwhile is carried out at once (RunBreak).
int read_input_byte(Console& console);

// Next key byte from a terminal: waits up to `timeout_ms` (-1: no limit),
// acting on the operator keys meanwhile. Returns -1 when the time passed and
// -2 when the input has ended. Flushes the output first.
int wait_key_byte(Console& console, int timeout_ms);

}  // namespace moontrack
