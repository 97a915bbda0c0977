#include "program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace moontrack::e2e {

namespace {

using Clock = std::chrono::steady_clock;

void decode_status(int status, RunResult& r) {
  if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.term_signal = WTERMSIG(status);
}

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

RunResult run_redirected(std::string_view input, std::chrono::seconds limit) {
  char path[] = "/tmp/moontrack-input-XXXXXX";
  int in = mkstemp(path);
  if (in < 0) throw std::runtime_error("mkstemp");
  unlink(path);
  std::size_t off = 0;
  while (off < input.size()) {
    ssize_t w = write(in, input.data() + off, input.size() - off);
    if (w <= 0) throw std::runtime_error("write input");
    off += static_cast<std::size_t>(w);
  }
  lseek(in, 0, SEEK_SET);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    close(in);
    execl(MOONTRACK_E2E_BINARY, MOONTRACK_E2E_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in);
  close(out[1]);
  RunResult r;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    int n = poll(&p, 1, 100);
    if (n > 0) {
      char buf[65536];
      ssize_t got = read(out[0], buf, sizeof buf);
      if (got <= 0) break;
      r.output.append(buf, static_cast<std::size_t>(got));
    }
    if (Clock::now() > deadline) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  decode_status(status, r);
  return r;
}

PtySession start_on_pty() {
  PtySession s;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&s.master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) {
    execl(MOONTRACK_E2E_BINARY, MOONTRACK_E2E_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  s.pid = pid;
  tcgetattr(s.master, &s.before);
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
    if (s.screen.size() > from && s.screen.find(text, from) != std::string::npos) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (!read_some(s.master, s.screen, static_cast<int>(std::min<long>(left.count(), 100)))) {
      int status = 0;
      if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
        // Gone: collect what is left and stop looking.
        while (read_some(s.master, s.screen, 50)) {
        }
        s.exited = true;
        s.status = status;
        return s.screen.find(text, from) != std::string::npos;
      }
    }
  }
}

void drain(PtySession& s, std::chrono::milliseconds quiet) {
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
  r.output = s.screen;
  return r;
}

struct termios pty_settings(const PtySession& s) {
  struct termios t {};
  tcgetattr(s.master, &t);
  return t;
}

bool same_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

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
