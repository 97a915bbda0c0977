// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace moontrack::e2e {

namespace {

// Runs in the forked child and never returns: a failed execv ends the child with status 127, which
// reap() then reports as its exit status.
[[noreturn]] void exec_live(const std::string& binary, const std::vector<std::string>& args) {
  // No configuration file of the user's gets in.
  setenv("XDG_CONFIG_HOME", "/nonexistent/moontrack-rotator-tests", 1);
  std::vector<std::string> words{binary};
  words.insert(words.end(), args.begin(), args.end());
  // argv points into the strings of `words`, so `words` must not change from here on; execv needs
  // the closing null pointer.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

// Reads what is there on `fd` into `text`; closes it at its end.
void take(int& fd, std::string& text) {
  // One read a call, made after poll() reported the descriptor, so it takes what is there without
  // waiting for the buffer to fill.
  char buf[4096];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    text.append(buf, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // A pty whose slave is closed everywhere fails with EIO rather than reading 0, and ends here
    // too. The -1 makes poll() skip the entry and tells wait_live() this stream is done.
    close(fd);
    fd = -1;
  }
}

// With WNOHANG this only looks; with 0 it blocks until the child ends. `ended` keeps a collected
// pid from being waited for again.
void reap(LiveRun& run, int options) {
  if (run.ended || run.pid <= 0) return;
  int status = 0;
  if (waitpid(run.pid, &status, options) != run.pid) return;
  run.ended = true;
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.term_signal = WTERMSIG(status);
}

}  // namespace

LiveRun start_live(const std::string& binary, const std::vector<std::string>& args) {
  int out[2];
  int err[2];
  // dup2 clears close-on-exec on its copies, so the program keeps just 0, 1 and 2 of these.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    exec_live(binary, args);
  }
  // While the parent held a write end, reading would never reach the end of the output.
  close(out[1]);
  close(err[1]);
  LiveRun run;
  run.pid = pid;
  run.out = out[0];
  run.err = err[0];
  return run;
}

LiveRun start_live_on_pty(const std::string& binary, const std::vector<std::string>& args) {
  LiveRun run;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&run.out, &run.slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  fcntl(run.out, F_SETFD, FD_CLOEXEC);
  fcntl(run.slave, F_SETFD, FD_CLOEXEC);
  // Taken before the fork, so these are the settings before the program can change them.
  tcgetattr(run.slave, &run.before);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int slave = dup(run.slave);  // login_tty needs one without close-on-exec
    if (login_tty(slave) != 0) _exit(126);
    exec_live(binary, args);
  }
  run.pid = pid;
  return run;
}

// False means nothing came within `wait` or poll() failed; true may also mean that a stream just
// ended.
bool read_some(LiveRun& run, std::chrono::milliseconds wait) {
  pollfd fds[2] = {{run.out, POLLIN, 0}, {run.err, POLLIN, 0}};
  const int n = poll(fds, 2, static_cast<int>(wait.count()));
  if (n <= 0) {
    reap(run, WNOHANG);
    return false;
  }
  // Any event counts, not just POLLIN: a hang-up can come alone, and take() must see it to close
  // the descriptor.
  if (fds[0].revents != 0) take(run.out, run.out_text);
  if (fds[1].revents != 0) take(run.err, run.err_text);
  return true;
}

void wait_live(LiveRun& run, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!run.ended) {
    if (std::chrono::steady_clock::now() > until) {
      // A run past its limit shows SIGKILL as its term_signal, unless it ended by itself just
      // before.
      kill(run.pid, SIGKILL);
      reap(run, 0);
      break;
    }
    // On a pty the output does not end while the test holds the slave.
    if (!read_some(run, std::chrono::milliseconds(50)) || run.slave >= 0) reap(run, WNOHANG);
  }
  // Output written just before the end may still be buffered. This stops when both streams are
  // closed or after 50 ms of silence.
  while (run.out >= 0 || run.err >= 0) {
    if (!read_some(run, std::chrono::milliseconds(50))) break;
  }
}

// "a\r\nb" gives "a" and "b"; a final newline adds no empty line, and an unfinished last line
// counts.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = text.find('\n', from);
    if (at == std::string::npos) at = text.size();
    std::string line = text.substr(from, at - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = at + 1;
  }
  return lines;
}

// Empty fields are kept: "a,,b" gives three, "a," two, and an empty line one.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = line.find(',', from);
    fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return fields;
}

}  // namespace moontrack::e2e
