// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include "program_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace moontrack::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Reads what is ready on the output and error pipes, waiting up to
// `timeout_ms`; a pipe at its end is closed.
void read_ready(Child& c, int timeout_ms) {
  // poll skips an entry whose descriptor is negative and leaves its revents at 0, so a pipe closed
  // earlier can stay in the array. With both at -1 the call is a plain sleep of `timeout_ms`,
  // which paces the loop in wait_child.
  pollfd p[2] = {{c.output, POLLIN, 0}, {c.error, POLLIN, 0}};
  if (poll(p, 2, timeout_ms) <= 0) return;
  std::string* into[2] = {&c.out, &c.err};
  int* fds[2] = {&c.output, &c.error};
  for (int i = 0; i < 2; ++i) {
    // A hang-up sets revents although only POLLIN was asked for; the read then returns 0 and the
    // pipe is closed.
    if (*fds[i] < 0 || p[i].revents == 0) continue;
    char buf[65536];
    const ssize_t got = read(*fds[i], buf, sizeof buf);
    if (got > 0) {
      into[i]->append(buf, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      close(*fds[i]);
      *fds[i] = -1;
    }
  }
}

// A child ended by a signal keeps exit_status at -1; one that exits normally keeps term_signal at
// 0.
void note_end(Child& c, int status) {
  c.exited = true;
  if (WIFEXITED(status)) c.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) c.term_signal = WTERMSIG(status);
}

}  // namespace

Child start_child(const std::string& binary, int in_fd, int out_fd,
                  const std::vector<std::string>& environment,
                  const std::vector<std::string>& arguments) {
  Child c;
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Close-on-exec drops the child's spare copies of the pipe ends at exec, while the dup2 copies
  // on 0, 1 and 2 stay open. Otherwise the child would hold the write end of its own input and
  // never see it end.
  if ((in_fd == input_pipe && pipe2(in, O_CLOEXEC) != 0) ||
      (out_fd == output_pipe && pipe2(out, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2");
  }
  // Built before the fork: the child only calls what is safe there.
  // The test's settings first: getenv takes the first of a name.
  std::vector<char*> envp;
  for (const std::string& setting : environment) envp.push_back(const_cast<char*>(setting.c_str()));
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  std::vector<std::string> words = program_command(binary);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into `words`, which must not change or go away before the exec.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int child_in = in_fd == input_pipe ? in[0] : in_fd;
    if (dup2(child_in, 0) < 0) _exit(126);
    if (out_fd == output_closed) {
      close(1);
    } else if (dup2(out_fd == output_pipe ? out[1] : out_fd, 1) < 0) {
      _exit(126);
    }
    if (dup2(err[1], 2) < 0) _exit(126);
    // An ignored signal stays ignored across exec, so the default is set again here.
    signal(SIGPIPE, SIG_DFL);
    execvpe(argv[0], argv.data(), envp.data());
    // Status 127 means the exec failed, 126 that the wiring before it did. _exit leaves the test's
    // exit handlers and unflushed stdio buffers alone.
    _exit(127);
  }
  c.pid = pid;
  if (in_fd == input_pipe) {
    close(in[0]);
    c.input = in[1];
  }
  // While the test held a write end itself, reading that pipe would never reach its end.
  if (out_fd == output_pipe) {
    close(out[1]);
    c.output = out[0];
  }
  close(err[1]);
  c.error = err[0];
  return c;
}

void send_input(Child& c, std::string_view bytes) {
  // With the signal ignored, writing to a child that has gone fails with EPIPE and ends the loop
  // instead of killing the test.
  const auto old = signal(SIGPIPE, SIG_IGN);
  std::size_t off = 0;
  while (c.input >= 0 && off < bytes.size()) {
    const ssize_t w = write(c.input, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    off += static_cast<std::size_t>(w);
  }
  signal(SIGPIPE, old);
}

bool read_until(Child& c, std::string_view text, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // The search covers all output read so far, so text that came before this call counts at once.
  while (c.out.find(text) == std::string::npos) {
    if (c.output < 0 || Clock::now() > deadline) return false;
    read_ready(c, 50);
  }
  return true;
}

void close_input(Child& c) {
  if (c.input >= 0) close(c.input);
  c.input = -1;
}

void close_output(Child& c) {
  if (c.output >= 0) close(c.output);
  c.output = -1;
}

bool child_ended(Child& c, std::chrono::milliseconds wait) {
  // Once reaped, the pid must not be waited for again.
  if (c.exited) return true;
  read_ready(c, static_cast<int>(wait.count()));
  int status = 0;
  if (waitpid(c.pid, &status, WNOHANG) == c.pid) note_end(c, status);
  return c.exited;
}

void wait_child(Child& c, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!c.exited) {
    // Reading while waiting keeps a talkative child from blocking on a full pipe and never ending.
    read_ready(c, 20);
    int status = 0;
    if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
      note_end(c, status);
    } else if (Clock::now() > deadline) {
      c.timed_out = true;
      kill(c.pid, SIGKILL);
      waitpid(c.pid, &status, 0);
      note_end(c, status);
    }
  }
  // Output written just before the end can still be in the pipes after the child is reaped.
  while (c.output >= 0 || c.error >= 0) {
    if (c.output < 0 && c.error < 0) break;
    const std::size_t before = c.out.size() + c.err.size();
    read_ready(c, 100);
    if (c.out.size() + c.err.size() == before) break;  // quiet: a grandchild may hold a pipe
  }
  close_input(c);
  close_output(c);
  if (c.error >= 0) close(c.error);
  c.error = -1;
}

}  // namespace moontrack::e2e
