// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <stdexcept>

namespace moontrack::e2e {
namespace {

#ifdef MOONTRACK_E2E_LIVE_BINARY
// Forks the live program with a given configuration folder, either redirected or on a
// pseudo-terminal. run_live() reads both pipes under a time limit and reaps the child, while
// start_live_on_pty() returns at once and leaves the master side and the process to its caller.
// Both children end in exec_live(), which does not return.
constexpr const char* live_binary = MOONTRACK_E2E_LIVE_BINARY;
#else
constexpr const char* live_binary = "/nonexistent/moontrack-live";
#endif

[[noreturn]] void exec_live(const std::vector<std::string>& args, const std::string& config_home) {
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  std::vector<std::string> words = program_command(live_binary);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so this comes after the last insert, which could
  // move them.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when execvp() fails. _exit() skips static destructors, which in this forked copy
  // would remove the parent's scratch folders.
  _exit(127);
}

}  // namespace

// The scratch folders made so far, removed when the tests end.
struct ScratchFolders {
  std::vector<std::string> paths;
  ~ScratchFolders() {
    for (const std::string& p : paths) {
      std::error_code ignored;
      std::filesystem::remove_all(p, ignored);
    }
  }
};

std::string scratch_folder() {
  static ScratchFolders made;
  char dir[] = "/tmp/moontrack-live-XXXXXX";
  if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp");
  made.paths.emplace_back(dir);
  return dir;
}

LiveResult run_live(const std::vector<std::string>& args, const std::string& config_home,
                    int stop_after, std::chrono::milliseconds limit) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    exec_live(args, config_home);
  }
  // While the parent held a write end, reading would never meet the end of the output.
  close(out[1]);
  close(err[1]);
  LiveResult r;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool stopped = false;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // Polling both pipes keeps a full one from blocking the child. The 100 ms timeout lets the
    // deadline be checked even when nothing is written.
    if (poll(fds, 2, 100) <= 0) continue;
    for (pollfd& p : fds) {
      if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP)) == 0) continue;
      char buf[4096];
      const ssize_t n = read(p.fd, buf, sizeof buf);
      if (n <= 0) {
        close(p.fd);
        // poll() skips negative descriptors, so the other pipe can go on alone.
        p.fd = -1;
        --open_fds;
        continue;
      }
      (p.fd == out[0] ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
    }
    // The flag keeps the signal to one; reading continues, so lines written before the end are
    // kept.
    if (stop_after > 0 && !stopped &&
        std::count(r.out.begin(), r.out.end(), '\n') >= stop_after) {
      kill(pid, SIGTERM);
      stopped = true;
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Only one of the two applies: after SIGKILL, exit_status stays -1 and term_signal is 9.
  if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.term_signal = WTERMSIG(status);
  return r;
}

PtySession start_live_on_pty(const std::vector<std::string>& args,
                             const std::string& config_home) {
  PtySession s;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int slave = -1;
  if (openpty(&s.master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  // Otherwise the program would inherit the master, and closing it here would not hang up the
  // terminal.
  fcntl(s.master, F_SETFD, FD_CLOEXEC);
  // Taken before the fork, so the program cannot have changed the settings yet.
  tcgetattr(slave, &s.before);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // Makes the slave the controlling terminal and the three standard streams.
    if (login_tty(slave) != 0) _exit(126);
    exec_live(args, config_home);
  }
  close(slave);
  s.pid = pid;
  return s;
}

}  // namespace moontrack::e2e
