// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.h"

#include <algorithm>
#include <cerrno>

#include "console/operator_keys.h"
#include "numeric/program_line.h"
#include "sys/clocks.h"
#include "sys/descriptors.h"
#include "sys/waits.h"
#include "terminal/cp437.h"
#include "terminal/process_signals.h"

namespace moontrack {

namespace {

// Output is handed to the system in blocks of about this size, so that a long
// run neither makes a system call per line nor keeps its tables in memory.
constexpr std::size_t flush_threshold = 1 << 16;
// ... and at least this often while lines are written, so that a long table
// reaches a pipe as it is computed, and a reader that has gone is noticed
// soon after, not at the end of the request.
constexpr long long flush_interval_ms = 100;
// The clock is read for that at every this many line ends, not at each: a
// table row takes well under a microsecond, so the interval is still kept
// to within a millisecond or so, and a clock read at every line was a
// sixth of the cost of writing the row. The operator keys do not depend
// on it: they are acted on at the next program line whatever the output
// does, and every wait for a key flushes first.
constexpr int lines_per_clock_read = 16;

Console& console_of(TextStream& stream) { return *static_cast<Console*>(stream.device); }

void append_code(Console& c, unsigned char code) {
  if (c.stdout_is_console) {
    append_cp437_glyph(c.out_buffer, code);
  } else {
    c.out_buffer.push_back(static_cast<char>(code));
  }
}

bool echoing(const Console& c) {
  return c.echo_on != nullptr && *c.echo_on && c.echo_fn != nullptr;
}

void echo(Console& c, unsigned char code) {
  if (echoing(c)) c.echo_fn(c.echo_target, code);
}

void console_put_line_end(TextStream& stream) {
  Console& c = console_of(stream);
  c.out_buffer.append("\r\n");
  stream.column = 1;
  stream.lines_ended += 1;
  echo(c, 13);
  if (c.out_buffer.size() >= flush_threshold) {
    flush_console(c);
  } else if (--c.lines_before_clock <= 0) {
    c.lines_before_clock = lines_per_clock_read;
    if (sys::coarse_now_ms() - c.last_flush_ms >= flush_interval_ms) flush_console(c);
  }
}

void console_put_char(TextStream& stream, unsigned char code) {
  // The console wraps lazily: the move to the next line is made only when a
  // character comes after the last column was filled.
  if (stream.column > stream.width) console_put_line_end(stream);
  Console& c = console_of(stream);
  append_code(c, code);
  stream.column += 1;
  echo(c, code);
}

// A run of characters: appended at once when it goes out as raw bytes, is
// not echoed and fits the line; otherwise character by character.
void console_put_chars(TextStream& stream, const char* chars, std::size_t count) {
  Console& c = console_of(stream);
  if (!c.stdout_is_console && !echoing(c) &&
      count <= static_cast<std::size_t>(stream.width - stream.column + 1)) {
    c.out_buffer.append(chars, count);
    stream.column += static_cast<int>(count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) console_put_char(stream, static_cast<unsigned char>(chars[i]));
}

// The short cut of console_put_chars, under the same conditions, telling
// where the characters went: a table row is written over them in place.
char* console_claim_chars(TextStream& stream, const char* chars, std::size_t count) {
  Console& c = console_of(stream);
  if (c.stdout_is_console || echoing(c) ||
      count > static_cast<std::size_t>(stream.width - stream.column + 1)) {
    return nullptr;
  }
  const std::size_t at = c.out_buffer.size();
  c.out_buffer.append(chars, count);
  stream.column += static_cast<int>(count);
  return c.out_buffer.data() + at;
}

void init_common(Console& c) {
  c.stream = TextStream{};
  c.stream.put_char_fn = console_put_char;
  c.stream.put_chars_fn = console_put_chars;
  c.stream.claim_chars_fn = console_claim_chars;
  c.stream.put_line_end_fn = console_put_line_end;
  c.stream.device = &c;
}

}  // namespace

void init_console(Console& console, int in_fd, int out_fd) {
  init_common(console);
  console.in_fd = in_fd;
  console.out_fd = out_fd;
  console.stdin_is_console = sys::is_terminal(in_fd);
  console.stdout_is_console = sys::is_terminal(out_fd);
}

void init_memory_console(Console& console, std::string_view input, std::string* captured) {
  init_common(console);
  console.in_fd = -1;
  console.out_fd = -1;
  console.memory_input = input;
  console.memory_pos = 0;
  console.captured = captured;
}

namespace {

// Waits up to `limit_ms` (-1: no limit) until out_fd can take bytes, or until
// a signal comes. False when the time passed.
bool wait_for_room(Console& c, int limit_ms) {
  const BreakSignalHold hold;
  if (break_signal_arrived != 0) return true;  // the caller looks at the break
  return sys::wait_ready(c.out_fd, sys::Ready::to_write, sys::limit_ms(limit_ms),
                         &hold.during_wait) != 0;
}

// Hands out_buffer to out_fd; what was written leaves the buffer. Returns
// true when all of it went out, false when the rest was kept: a break came
// while the reader took nothing, or, with `limit_ms` >= 0, out_fd took
// nothing for that long. A break signal interrupts a write that waits; one
// that lands in the instant before the write starts is seen when the write
// returns, or at a further signal.
bool write_out(Console& c, int limit_ms) {
  const char* p = c.out_buffer.data();
  std::size_t left = c.out_buffer.size();
  bool complete = true;
  while (left > 0) {
    if (break_waiting(c)) {
      complete = false;
      break;
    }
    // With a limit, only what a pipe with room takes without waiting.
    std::size_t chunk = left;
    if (limit_ms >= 0) {
      if (!wait_for_room(c, limit_ms)) {
        complete = false;
        break;
      }
      chunk = std::min<std::size_t>(left, sys::pipe_atomic_bytes);
    }
    const long n = sys::write_some(c.out_fd, p, chunk);
    if (n < 0 && errno == EINTR) continue;  // a signal: look at the keys again
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Another holder of the open file made it non-blocking: wait until
      // it takes more.
      wait_for_room(c, -1);
      continue;
    }
    if (n <= 0) {
      c.out_lost = true;
      c.out_error = n < 0 ? errno : EIO;
      c.out_buffer.clear();
      throw OutputLost{c.out_error};
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  c.out_buffer.erase(0, c.out_buffer.size() - left);
  return complete;
}

}  // namespace

void flush_console(Console& c) {
  c.last_flush_ms = sys::coarse_now_ms();
  if (c.out_fd < 0 || c.out_lost) {
    if (c.captured != nullptr) c.captured->append(c.out_buffer);
    c.out_buffer.clear();
    return;
  }
  // Kept after a break: the program carries the break out at its next line,
  // and its end writes them with *Break*.
  write_out(c, -1);
}

void flush_console_at_end(Console& c, int limit_ms) {
  c.last_flush_ms = sys::coarse_now_ms();
  if (c.out_fd < 0 || c.out_lost) {
    flush_console(c);
    return;
  }
  // What is left when the reader takes no more is dropped: the run ends.
  if (!write_out(c, limit_ms)) c.out_buffer.clear();
}

void write_console_raw(Console& c, std::string_view bytes) { c.out_buffer.append(bytes); }

void console_bell(Console& c) {
  if (c.stdout_is_console) c.out_buffer.push_back('\a');
}

int read_input_byte(Console& c) {
  if (c.in_fd < 0) {
    if (c.memory_pos >= c.memory_input.size()) return -1;
    return static_cast<unsigned char>(c.memory_input[c.memory_pos++]);
  }
  // A terminal is read through the operator-key filter, as in the editor.
  if (c.stdin_is_console) {
    const int b = wait_key_byte(c, -1);
    return b < 0 ? -1 : b;
  }
  if (c.in_pos >= c.in_buffer.size()) {
    if (c.in_eof) return -1;
    flush_console(c);
    char buf[4096];
    for (;;) {
      {
        // The break signals are let through only inside the wait, so one that
        // comes while the input is idle is carried out at once, and one that
        // came just before the wait is not missed.
        const BreakSignalHold hold;
        if (operator_keys_arrived != 0) act_on_operator_keys();
        const int ready =
            sys::wait_ready(c.in_fd, sys::Ready::to_read, sys::WaitLimit{}, &hold.during_wait);
        if (ready < 0 && errno == EINTR) continue;
      }
      const long n = sys::read_some(c.in_fd, buf, sizeof buf);
      if (n > 0) {
        c.in_buffer.assign(buf, static_cast<std::size_t>(n));
        c.in_pos = 0;
        break;
      }
      // Only a read of 0 bytes is the end. EAGAIN: the open file is shared
      // with a holder that made it non-blocking, or another reader took the
      // bytes first; wait for more.
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      // An error that reading again cannot mend ends the input as well.
      c.in_buffer.clear();
      c.in_pos = 0;
      c.in_eof = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(c.in_buffer[c.in_pos++]);
}

int wait_key_byte(Console& c, int timeout_ms) {
  flush_console(c);
  for (;;) {
    const BreakSignalHold hold;
    if (operator_keys_arrived != 0) act_on_operator_keys();
    if (c.in_pos < c.in_buffer.size()) return static_cast<unsigned char>(c.in_buffer[c.in_pos++]);
    if (c.in_eof) return -2;
    const int ready = sys::wait_ready(c.in_fd, sys::Ready::to_read, sys::limit_ms(timeout_ms),
                                      &hold.during_wait);
    if (ready < 0 && errno == EINTR) continue;  // a signal: look at the flag again
    if (ready == 0) return -1;
    if (ready < 0) {
      c.in_eof = true;
      return -2;
    }
    // Everything read from the terminal passes the operator-key filter.
    collect_terminal_input(c);
  }
}

}  // namespace moontrack
