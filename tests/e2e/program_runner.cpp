// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace moontrack::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Replaces the child by the program.
[[noreturn]] void exec_program() {
  // argv holds pointers into words, so words must stay alive and unchanged until execvp has
  // replaced the process.
  std::vector<std::string> words = program_command(MOONTRACK_E2E_BINARY);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when the exec failed. _exit skips the exit handlers and buffered output copied
  // from the test process by fork; 127 is the shell's status for a command that cannot be run.
  _exit(127);
}

// An ended child sets just one of the two fields: a SIGKILL leaves exit_status at -1 and puts 9 in
// term_signal.
void decode_status(int status, RunResult& r) {
  if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.term_signal = WTERMSIG(status);
}

// Does at most one read. False covers silence, end of file and error alike, so callers ask waitpid
// whether the program has ended.
bool read_some(int fd, std::string& into, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  int n = poll(&p, 1, timeout_ms);
  if (n <= 0) return false;
  char buf[65536];
  ssize_t got = read(fd, buf, sizeof buf);
  if (got <= 0) return false;
  into.append(buf, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::vector<std::string> program_command(const std::string& binary) {
  std::vector<std::string> words;
#ifdef MOONTRACK_E2E_EMULATOR
  const std::string command = MOONTRACK_E2E_EMULATOR;
  for (std::size_t from = 0;;) {
    const std::size_t at = command.find('|', from);
    // For the last word at is npos; the count is then larger than what remains, and substr stops
    // at the end. "a|b" gives "a" and "b", with the binary added after them.
    words.push_back(command.substr(from, at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
#endif
  words.push_back(binary);
  return words;
}

RunResult run_redirected(std::string_view input, std::chrono::seconds limit) {
  // Its fd of -1 is ignored by poll, so the watching version serves here unchanged.
  SideChannel none;
  return run_redirected_watching(input, none, limit);
}

PtySession start_on_pty() {
  PtySession s;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int slave = -1;
  if (openpty(&s.master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  // The program must not inherit the master, or it would itself keep the far side of its own
  // terminal open.
  fcntl(s.master, F_SETFD, FD_CLOEXEC);
  // Read before the program exists, so its raw mode cannot be taken for the
  // settings it found.
  tcgetattr(slave, &s.before);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // Makes the child a session leader with the slave as controlling terminal and as descriptors
    // 0, 1 and 2. Status 126 tells a failure here from a failed exec.
    if (login_tty(slave) != 0) _exit(126);
    exec_program();
  }
  // With no slave left open in the test, reads on the master fail once the program's side is
  // closed, instead of waiting for their timeout.
  close(slave);
  s.pid = pid;
  return s;
}

void send_keys(PtySession& s, std::string_view bytes) {
  std::size_t off = 0;
  while (off < bytes.size()) {
    ssize_t w = write(s.master, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    off += static_cast<std::size_t>(w);
  }
}

bool wait_for(PtySession& s, std::string_view text, std::size_t from,
              std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    // The search restarts at from every time, so text split between two reads is still found.
    if (s.screen.size() > from && s.screen.find(text, from) != std::string::npos) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // Waits in slices of at most 100 ms, so that an exit is noticed long before a 20 s limit; with
    // 40 ms left the slice is 40.
    if (!read_some(s.master, s.screen, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 100)))) {
      int status = 0;
      if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
        // Gone: collect what is left and stop looking.
        while (read_some(s.master, s.screen, 50)) {
        }
        // A child can be reaped only once. The status is kept here so that wait_exit and
        // end_session do not wait for it again.
        s.exited = true;
        s.status = status;
        return s.screen.find(text, from) != std::string::npos;
      }
    }
  }
}

void drain(PtySession& s, std::chrono::milliseconds quiet) {
  // The quiet time starts anew after each read, so it counts from the last bytes received, not
  // from the call.
  while (read_some(s.master, s.screen, static_cast<int>(quiet.count()))) {
  }
}

RunResult wait_exit(PtySession& s, std::chrono::milliseconds limit) {
  RunResult r;
  int status = 0;
  if (s.exited) {
    status = s.status;
  } else {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      // Reading goes on while waiting, because a program blocked on a full terminal buffer would
      // never reach its exit.
      read_some(s.master, s.screen, 50);
      pid_t got = waitpid(s.pid, &status, WNOHANG);
      if (got == s.pid) break;
      if (Clock::now() > deadline) {
        r.timed_out = true;
        kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
        break;
      }
    }
    while (read_some(s.master, s.screen, 50)) {
    }
  }
  decode_status(status, r);
  // The whole screen since the start of the session, not just what arrived during this call.
  r.output = s.screen;
  return r;
}

struct termios pty_settings(const PtySession& s) {
  struct termios t {};
  tcgetattr(s.master, &t);
  return t;
}

bool same_settings(const struct termios& a, const struct termios& b) {
  // Compared field by field: a memcmp of the whole struct would also take in padding and the
  // separate speed fields.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Text after the last CR LF is a line too, even when empty: "a\r\nb\r\n" gives "a", "b" and "". A
// lone LF does not split.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find("\r\n", start);
    if (at == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, at - start));
    start = at + 2;
  }
}

}  // namespace moontrack::e2e

namespace moontrack::e2e {

namespace {

// An unlinked temporary file holding `input`, positioned at its start.
int input_file(std::string_view input) {
  char path[] = "/tmp/moontrack-input-XXXXXX";
  int in = mkstemp(path);
  if (in < 0) throw std::runtime_error("mkstemp");
  // The name goes at once, but the file lives until its last descriptor is closed, so no cleanup
  // is needed.
  unlink(path);
  std::size_t off = 0;
  while (off < input.size()) {
    ssize_t w = write(in, input.data() + off, input.size() - off);
    if (w <= 0) throw std::runtime_error("write input");
    off += static_cast<std::size_t>(w);
  }
  // A child given this descriptor by dup2 shares its offset; without the rewind it would find the
  // end of the file immediately.
  lseek(in, 0, SEEK_SET);
  return in;
}

// Reads what `side` has ready; closes it once close_after bytes have come,
// or when it reports its end or an error.
void read_side(SideChannel& side) {
  if (side.fd < 0) return;
  char buf[65536];
  // Call this only after poll has reported the descriptor, as the read may otherwise block.
  ssize_t got = read(side.fd, buf, sizeof buf);
  if (got > 0) side.received.append(buf, static_cast<std::size_t>(got));
  const bool ended = got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
  // The limit is checked after the append, so received can exceed it: with close_after 10, a read
  // of 4096 bytes is kept whole and then closes the channel.
  if (ended || side.received.size() >= side.close_after) {
    close(side.fd);
    side.fd = -1;
  }
}

}  // namespace

RunResult run_redirected_watching(std::string_view input, SideChannel& side,
                                  std::chrono::seconds limit) {
  const int in = input_file(input);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(out[1], 1);
    exec_program();
  }
  close(in);
  // While the test held a write end, the pipe would never report its end.
  close(out[1]);
  RunResult r;
  const auto deadline = Clock::now() + limit;
  bool output_open = true;
  int status = 0;
  bool reaped = false;
  while (!reaped) {
    // poll skips negative descriptors and clears their revents, so a finished stream can keep its
    // place in the array.
    pollfd p[2] = {{output_open ? out[0] : -1, POLLIN, 0}, {side.fd, POLLIN, 0}};
    const int n = poll(p, 2, 50);
    if (n < 0 && errno != EINTR) break;
    // A pipe that is empty and closed by its writer may report POLLHUP alone; the read then
    // returns 0 and marks the end.
    if (n > 0 && (p[0].revents & (POLLIN | POLLHUP)) != 0) {
      char buf[65536];
      ssize_t got = read(out[0], buf, sizeof buf);
      if (got > 0) {
        r.output.append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        output_open = false;
      }
    }
    if (n > 0 && p[1].revents != 0) read_side(side);
    // Reaped only after the pipe's end, so that no output is lost. If the pipe stays open, the
    // deadline ends the loop.
    if (!output_open && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    if (!reaped && Clock::now() > deadline) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      reaped = true;
    }
  }
  close(out[0]);
  // What the program wrote last may still be on its way through the device.
  for (;;) {
    if (side.fd < 0) break;
    pollfd p{side.fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) break;
    read_side(side);
  }
  decode_status(status, r);
  return r;
}

}  // namespace moontrack::e2e

namespace moontrack::e2e {

PtySession start_on_held_pty(int stdin_fd, int stdout_fd) {
  PtySession s;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int slave = -1;
  if (openpty(&s.master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  fcntl(s.master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave, &s.before);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // TIOCSCTTY needs a session leader without a controlling terminal, so setsid has to come
    // first.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(stdin_fd >= 0 ? stdin_fd : slave, 0);
    dup2(stdout_fd >= 0 ? stdout_fd : slave, 1);
    dup2(slave, 2);
    exec_program();
  }
  s.pid = pid;
  // While this stays open the master sees no hangup, so the end of the program shows only through
  // waitpid.
  s.held_slave = slave;
  return s;
}

int held_terminal_flags(const PtySession& s) {
  return s.held_slave >= 0 ? fcntl(s.held_slave, F_GETFL) : -1;
}

RunResult answer_key_prompt(PtySession& s) {
  // No prompt: either the exit is already recorded, or the program is still running and this short
  // limit soon has it killed and reported as timed out.
  if (!wait_for(s, "Hit any key to return to system")) return wait_exit(s, std::chrono::milliseconds(1));
  // Fifty rounds of at least 200 ms give the program 10 s or more to take a key before wait_exit
  // applies its own limit.
  for (int tries = 0; tries < 50 && !s.exited; ++tries) {
    drain(s, std::chrono::milliseconds(200));
    int status = 0;
    if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
      s.exited = true;
      s.status = status;
      break;
    }
    send_keys(s, "x");
  }
  return wait_exit(s);
}

void end_session(PtySession& s) {
  // The pid check matters: kill with -1 would signal every process the test may signal.
  if (!s.exited && s.pid > 0) {
    int status = 0;
    if (waitpid(s.pid, &status, WNOHANG) != s.pid) {
      kill(s.pid, SIGKILL);
      waitpid(s.pid, &status, 0);
    }
    s.exited = true;
    s.status = status;
  }
  if (s.master >= 0) close(s.master);
  if (s.held_slave >= 0) close(s.held_slave);
  s.master = -1;
  s.held_slave = -1;
}

std::vector<std::string> screen_rows(std::string_view bytes, int width) {
  std::vector<std::vector<std::string>> rows(1);
  std::size_t row = 0;
  int col = 0;
  bool wrap_pending = false;
  std::size_t last_row = 0;  // the cell written last, for UTF-8 continuation bytes
  int last_col = -1;
  // Grows the grid on demand, filling with blanks. Rows are counted from the first one and never
  // scroll away. A later call may move the cells, so the reference is for immediate use.
  auto cell = [&](std::size_t r, int c) -> std::string& {
    if (rows.size() <= r) rows.resize(r + 1);
    auto& cells = rows[r];
    if (cells.size() <= static_cast<std::size_t>(c)) cells.resize(static_cast<std::size_t>(c) + 1, " ");
    return cells[static_cast<std::size_t>(c)];
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      int n = 0;
      bool has_n = false;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?')) {
        if (bytes[j] >= '0' && bytes[j] <= '9') {
          n = n * 10 + (bytes[j] - '0');
          has_n = true;
        }
        ++j;
      }
      if (j >= bytes.size()) break;
      // A missing number counts as 1: ESC [ A moves up one row, ESC [ 5 A five.
      if (!has_n) n = 1;
      switch (bytes[j]) {
        // row is unsigned, so moving up 5 from row 2 has to be cut to 0 before the subtraction.
        case 'A': row = row >= static_cast<std::size_t>(n) ? row - static_cast<std::size_t>(n) : 0; break;
        case 'B': row += static_cast<std::size_t>(n); break;
        case 'C': col = std::min(width - 1, col + n); break;
        case 'D': col = std::max(0, col - n); break;
        default: break;
      }
      wrap_pending = false;
      i = j;
      continue;
    }
    if (b >= 0x80 && b < 0xc0) {  // continuation of the character just written
      // Goes to the cell written last, not to the cursor, which has already moved on: for C3 A9
      // the first byte takes a cell and the second joins it.
      if (last_col >= 0) cell(last_row, last_col).push_back(static_cast<char>(b));
      continue;
    }
    switch (b) {
      case '\r': col = 0; wrap_pending = false; continue;
      case '\n': ++row; wrap_pending = false; continue;
      case '\b': if (col > 0) --col; wrap_pending = false; continue;
      default: break;
    }
    if (b < 0x20 || b == 0x7f) continue;
    // At width 80 the 80th character leaves the cursor in column 79 and only the 81st moves to the
    // next row. A CR LF in between cancels the wrap, so a full line is not followed by a blank
    // row.
    if (wrap_pending) {
      ++row;
      col = 0;
      wrap_pending = false;
    }
    cell(row, col) = std::string(1, static_cast<char>(b));
    last_row = row;
    last_col = col;
    if (col == width - 1) {
      wrap_pending = true;
    } else {
      ++col;
    }
  }
  if (rows.size() < row + 1) rows.resize(row + 1);  // the cursor's row, even when empty
  std::vector<std::string> text;
  for (const auto& cells : rows) {
    std::string line;
    for (const auto& c : cells) line += c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text.push_back(line);
  }
  return text;
}

// Makes the file-local helper available to the tests; the caller owns the descriptor and closes
// it.
int temporary_input(std::string_view bytes) { return input_file(bytes); }

}  // namespace moontrack::e2e
