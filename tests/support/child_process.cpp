// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/program_command.h"

// Runs a program as a child of the test, feeds it input and collects its output and its way of
// ending. A ChildSpec gathers arguments, environment and streams; the Child constructor turns them
// into pipes or a pseudo-terminal, then forks and executes. Nothing is read in the background:
// bytes reach the Result only while a call such as read_until, ended_within or wait runs pump, and
// the status only through reap. A descriptor of -1 means closed or absent throughout. wait closes
// the test's pipe ends, so any exchange over pipes has to come before it.
extern char** environ;

namespace moontrack::harness {

using Clock = std::chrono::steady_clock;

struct Child::State {
  pid_t pid = -1;
  int input = -1;    // the test's end of the input pipe
  int output = -1;   // the test's end of the output pipe
  int error = -1;    // the test's end of the error pipe
  int master = -1;   // the terminal's master side
  bool master_readable = false;  // until it reports an error (a hang-up)
  int slave = -1;    // the test's own slave descriptor
  struct termios before {};
  // Not owned: each channel must outlive its use here, which lasts until wait empties the list.
  std::vector<SideChannel*> sides;
  Result result;
  // Lets send fall back to the master side when there is no input pipe.
  bool input_on_terminal = false;
  bool output_is_pipe = false;
};

namespace {

// Resetting the caller's variable makes a second call harmless; otherwise it could close an
// unrelated descriptor that had been given the same number.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads what `fd` has ready into `into`; closes it at its end or on an error.
void take(int& fd, std::string& into) {
  char buf[65536];
  const ssize_t got = read(fd, buf, sizeof buf);
  // One read per call is enough: what does not fit the buffer keeps the descriptor readable for
  // the next pump.
  if (got > 0) {
    into.append(buf, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    close_fd(fd);
  }
}

// Closes the channel at its end or once close_after bytes are in. The count is checked after a
// whole read, so received can run past it by up to a buffer.
void read_side(SideChannel& side) {
  if (side.fd < 0) return;
  char buf[65536];
  const ssize_t got = read(side.fd, buf, sizeof buf);
  if (got > 0) side.received.append(buf, static_cast<std::size_t>(got));
  const bool ended = got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
  if (ended || side.received.size() >= side.close_after) close_fd(side.fd);
}

void note_status(Result& r, int status) {
  r.ended = true;
  if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.term_signal = WTERMSIG(status);
}

// Reaps the child if it has ended (or, with `block`, when it ends).
void reap(Child::State& s, bool block) {
  // Once reaped, the pid may be given to another process, so it is not waited for again.
  if (s.result.ended || s.pid <= 0) return;
  int status = 0;
  if (waitpid(s.pid, &status, block ? 0 : WNOHANG) == s.pid) note_status(s.result, status);
}

// Waits up to `timeout_ms` for anything on the child's streams and the side
// channels, and reads it. True when anything happened: bytes came or a
// stream ended.
bool pump(Child::State& s, int timeout_ms) {
  std::vector<pollfd> fds;
  std::vector<std::function<void()>> readers;
  auto add = [&](int fd, std::function<void()> reader) {
    if (fd < 0) return;
    fds.push_back({fd, POLLIN, 0});
    readers.push_back(std::move(reader));
  };
  add(s.output, [&] { take(s.output, s.result.out); });
  add(s.error, [&] { take(s.error, s.result.err); });
  if (s.master_readable) {
    add(s.master, [&] {
      char buf[65536];
      const ssize_t n = read(s.master, buf, sizeof buf);
      if (n > 0) {
        s.result.screen.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        s.master_readable = false;  // hung up: no slave is open
      }
    });
  }
  for (SideChannel* side : s.sides) add(side->fd, [side] { read_side(*side); });
  // With nothing left to watch, the call still sleeps its time, so that callers looping on pump do
  // not spin.
  if (fds.empty()) {
    if (timeout_ms > 0) poll(nullptr, 0, timeout_ms);
    return false;
  }
  if (poll(fds.data(), fds.size(), timeout_ms) <= 0) return false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the reader has
    // to run to see the end and close it.
    if (fds[i].revents != 0) readers[i]();
  }
  return true;
}

bool streams_open(const Child::State& s) {
  return s.output >= 0 || s.error >= 0 || s.master_readable;
}

// Time left in milliseconds, held between 0 and `most`: 130 left with most 50 gives 50, a deadline
// gone by gives 0. A negative value would make poll wait without limit.
int left_ms(Clock::time_point deadline, int most) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(0, std::min<long long>(left, most)));
}

// The environment: the test's own, without the names to set or unset, then
// the settings.
std::vector<std::string> environment_of(const ChildSpec& spec) {
  auto name_of = [](std::string_view setting) { return setting.substr(0, setting.find('=')); };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view name = name_of(*e);
    bool drop = false;
    for (const std::string& n : spec.unset_environment) drop = drop || name == n;
    // An inherited A=1 is dropped when A=2 is to be set, so the child does not find two entries
    // for one name.
    for (const std::string& setting : spec.set_environment) drop = drop || name == name_of(setting);
    if (!drop) env.emplace_back(*e);
  }
  env.insert(env.end(), spec.set_environment.begin(), spec.set_environment.end());
  return env;
}

// In the child: makes `target` what `stream` says. Only calls that are
// safe after fork.
void wire(int target, const Stream& stream, int pipe_end, int file, int slave) {
  int from = -1;
  switch (stream.kind) {
    case Stream::Kind::pipe: from = pipe_end; break;
    case Stream::Kind::bytes: from = file; break;
    case Stream::Kind::descriptor: from = stream.fd; break;
    case Stream::Kind::terminal: from = slave; break;
    // Standard output as already wired, so descriptor 1 has to be set up before descriptor 2 asks
    // for this.
    case Stream::Kind::output: from = 1; break;
    case Stream::Kind::closed: close(target); return;
    case Stream::Kind::null:
      from = open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
      break;
  }
  // Reached with -1 when the kind has no descriptor behind it, such as a terminal stream without a
  // terminal, or when open failed.
  if (from < 0) _exit(126);
  if (from == target) {
    // dup2 onto itself keeps close-on-exec: clear it.
    fcntl(target, F_SETFD, 0);
  } else if (dup2(from, target) < 0) {
    _exit(126);
  }
}

}  // namespace

// Arguments, environment names and ignored signals add up over repeated calls, whereas the stream
// setters replace what was there.
ChildSpec& ChildSpec::with_arguments(std::vector<std::string> words) {
  arguments.insert(arguments.end(), words.begin(), words.end());
  return *this;
}

ChildSpec& ChildSpec::with_environment(std::vector<std::string> settings) {
  set_environment.insert(set_environment.end(), settings.begin(), settings.end());
  return *this;
}

ChildSpec& ChildSpec::without_environment(std::vector<std::string> names) {
  unset_environment.insert(unset_environment.end(), names.begin(), names.end());
  return *this;
}

ChildSpec& ChildSpec::input_from(Stream stream) {
  input = std::move(stream);
  return *this;
}

ChildSpec& ChildSpec::output_to(Stream stream) {
  output = std::move(stream);
  return *this;
}

ChildSpec& ChildSpec::error_to(Stream stream) {
  error = std::move(stream);
  return *this;
}

ChildSpec& ChildSpec::ignoring(int signal) {
  ignored_signals.push_back(signal);
  return *this;
}

ChildSpec& ChildSpec::installed_program() {
  built = false;
  return *this;
}

// Puts all three streams on the terminal, so a stream that should go elsewhere must be redirected
// after this call, not before it.
ChildSpec& ChildSpec::on_terminal(TerminalSize size) {
  terminal = size;
  input = output = error = Stream::terminal();
  return *this;
}

// Returns a descriptor of a file that has no name any more; the kernel frees it when the last
// descriptor closes. Unlike a pipe, it takes input of any length before a reader exists.
int temporary_file(std::string_view bytes) {
  char path[] = "/tmp/moontrack-input-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  unlink(path);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  for (std::size_t off = 0; off < bytes.size();) {
    const ssize_t w = write(fd, bytes.data() + off, bytes.size() - off);
    if (w <= 0) throw std::runtime_error("write temporary file");
    off += static_cast<std::size_t>(w);
  }
  // The child shares this file offset; without the rewind it would start reading at the end and
  // find no input.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

Child::Child(const ChildSpec& spec) : state_(std::make_unique<State>()) {
  State& s = *state_;
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Close-on-exec keeps the test's ends out of the program. If it inherited the write end of its
  // own input, close_input would never bring it an end of file.
  if ((spec.input.kind == Stream::Kind::pipe && pipe2(in, O_CLOEXEC) != 0) ||
      (spec.output.kind == Stream::Kind::pipe && pipe2(out, O_CLOEXEC) != 0) ||
      (spec.error.kind == Stream::Kind::pipe && pipe2(err, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe2");
  }
  const int file = spec.input.kind == Stream::Kind::bytes ? temporary_file(spec.input.bytes) : -1;
  if (spec.terminal) {
    struct winsize ws {};
    ws.ws_row = spec.terminal->rows;
    ws.ws_col = spec.terminal->columns;
    if (openpty(&s.master, &s.slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    fcntl(s.master, F_SETFD, FD_CLOEXEC);
    fcntl(s.slave, F_SETFD, FD_CLOEXEC);
    // Read before the program exists, so that its raw mode cannot be taken
    // for the settings it found.
    tcgetattr(s.slave, &s.before);
    s.master_readable = true;
  }
  s.input_on_terminal = spec.input.kind == Stream::Kind::terminal;
  s.output_is_pipe = spec.output.kind == Stream::Kind::pipe;

  // Everything the child needs is built before the fork.
  std::vector<std::string> words = spec.built ? program_command(spec.program)
                                              : std::vector<std::string>{spec.program};
  words.insert(words.end(), spec.arguments.begin(), spec.arguments.end());
  std::vector<char*> argv;
  // argv, and envp below, point into these strings, so the vectors must not change from here to
  // the exec.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment_of(spec);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // A test that dies (killed at its time limit, say) takes its child along.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before prctl took effect, and then no signal would come; a changed
    // parent pid shows it.
    if (getppid() != parent) _exit(125);
    if (spec.terminal) {
      // Only a session leader without a terminal can take one as its controlling terminal, hence
      // setsid before the ioctl.
      setsid();
      if (ioctl(s.slave, TIOCSCTTY, 0) != 0) _exit(126);
    }
    wire(0, spec.input, in[0], file, s.slave);
    wire(1, spec.output, out[1], file, s.slave);
    wire(2, spec.error, err[1], file, s.slave);
    // The signal mask and ignored signals survive an exec, so both are reset to keep the test
    // runner's own settings from reaching the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) ::signal(sig, SIG_DFL);
    }
    // Comes after the reset above, which would otherwise undo it.
    for (const int sig : spec.ignored_signals) ::signal(sig, SIG_IGN);
    // A name without a slash is looked up in the test's own PATH, not in the one within envp.
    execvpe(argv[0], argv.data(), envp.data());
    // Leaves by _exit, so that stdio buffers copied from the test are not written out a second
    // time.
    _exit(127);
  }
  s.pid = pid;
  if (file >= 0) close(file);
  // The child's ends must be closed here: while the test held a write end of the output, reading
  // it would never reach the end.
  if (in[0] >= 0) close(in[0]);
  if (out[1] >= 0) close(out[1]);
  if (err[1] >= 0) close(err[1]);
  s.input = in[1];
  s.output = out[0];
  s.error = err[0];
}

Child::~Child() {
  // A Child that was moved from has no state and nothing to release.
  if (!state_) return;
  State& s = *state_;
  if (s.pid > 0 && !s.result.ended) {
    // The kill comes first, since the blocking reap would otherwise last as long as the program
    // does.
    kill(s.pid, SIGKILL);
    reap(s, true);
  }
  close_fd(s.input);
  close_fd(s.output);
  close_fd(s.error);
  close_fd(s.master);
  close_fd(s.slave);
}

Child::Child(Child&&) noexcept = default;
Child& Child::operator=(Child&&) noexcept = default;

int Child::pid() const { return state_->pid; }

// Writes all bytes, over as many writes as it takes, to the pipe or else the terminal. It gives up
// silently on an error, and does nothing if there is no input to write to. The write may block
// while the child does not read.
void Child::send(std::string_view bytes) {
  State& s = *state_;
  const int fd = s.input >= 0 ? s.input : (s.input_on_terminal ? s.master : -1);
  if (fd < 0) return;
  // A reader that has gone must not end the test.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &before);
  for (std::size_t off = 0; off < bytes.size();) {
    const ssize_t w = write(fd, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    off += static_cast<std::size_t>(w);
  }
  sigaction(SIGPIPE, &before, nullptr);
}

void Child::close_input() { close_fd(state_->input); }
void Child::close_output() { close_fd(state_->output); }

// Searches the output pipe's text, or the screen when output is not a pipe and there is a
// terminal. `from` is an offset into all text so far: pass the size seen before a send to skip
// older matches.
bool Child::read_until(std::string_view text, milliseconds limit, std::size_t from) {
  const State& s = *state_;
  const std::string& main_text = s.output_is_pipe || s.master < 0 ? s.result.out : s.result.screen;
  return read_until(
      [&] { return main_text.size() > from && main_text.find(text, from) != std::string::npos; },
      limit);
}

// The condition is tested before the clock, so text already read counts even with a limit of zero.
// Waiting goes in slices of at most 50 ms, because the end of the child is noticed only between
// them.
bool Child::read_until(const std::function<bool()>& done, milliseconds limit) {
  State& s = *state_;
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    if (!pump(s, left_ms(deadline, 50))) {
      reap(s, false);
      if (s.result.ended && !streams_open(s)) return done();
      if (s.result.ended) {
        // Gone: what it wrote last is read, then no more comes.
        while (pump(s, 50)) {
        }
        return done();
      }
    }
  }
  return true;
}

void Child::read_for(milliseconds period) {
  const auto deadline = Clock::now() + period;
  while (Clock::now() < deadline) pump(*state_, left_ms(deadline, 50));
}

// Reads until nothing has come for `quiet`. There is no overall limit, so a child that keeps
// writing keeps this call going.
void Child::drain(milliseconds quiet) {
  while (pump(*state_, static_cast<int>(quiet.count()))) {
  }
}

// Keeps reading while it waits; a child blocked on a full pipe would otherwise never get to its
// end.
bool Child::ended_within(milliseconds limit) {
  State& s = *state_;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    reap(s, false);
    if (s.result.ended) return true;
    if (Clock::now() > deadline) return false;
    pump(s, left_ms(deadline, 20));
  }
}

bool Child::running() {
  reap(*state_, false);
  return !state_->result.ended;
}

// After the reap the pid may belong to another process, so nothing is sent.
void Child::signal(int sig) {
  if (state_->pid > 0 && !state_->result.ended) kill(state_->pid, sig);
}

// Input stays open during the wait, so a child that reads to the end of a pipe needs close_input
// first, or it is killed at the limit. The reference returned lives as long as the Child's state.
const Result& Child::wait(milliseconds limit) {
  State& s = *state_;
  if (!ended_within(limit)) {
    s.result.timed_out = true;
    kill(s.pid, SIGKILL);
    reap(s, true);
  }
  // The rest of the output. A grandchild may hold a pipe, and the test's
  // slave keeps the terminal open: a quiet moment ends the reading.
  while (streams_open(s) && pump(s, 100)) {
  }
  // Side channels get their own turn, as the loop above stops as soon as the main streams have
  // closed.
  for (SideChannel* side : s.sides) {
    while (side->fd >= 0) {
      pollfd p{side->fd, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) break;
      read_side(*side);
    }
  }
  s.sides.clear();
  close_fd(s.input);
  close_fd(s.output);
  close_fd(s.error);
  return s.result;
}

void Child::watch(SideChannel& side) { state_->sides.push_back(&side); }

const Result& Child::result() const { return state_->result; }

int Child::terminal_master() const { return state_->master; }
int Child::held_slave() const { return state_->slave; }
const struct termios& Child::settings_before() const { return state_->before; }

struct termios Child::terminal_settings() const {
  struct termios t {};
  tcgetattr(state_->master >= 0 ? state_->master : state_->slave, &t);
  return t;
}

// File status flags belong to the open file, which the child's terminal streams share with this
// descriptor, so an O_NONBLOCK set by the program shows here.
int Child::held_terminal_flags() const {
  return state_->slave >= 0 ? fcntl(state_->slave, F_GETFL) : -1;
}

// The kernel sends SIGWINCH to the terminal's foreground process group when the size really
// changes.
void Child::resize(TerminalSize size) {
  struct winsize ws {};
  ws.ws_row = size.rows;
  ws.ws_col = size.columns;
  ioctl(state_->master, TIOCSWINSZ, &ws);
}

// Closing the master hangs up the terminal, and the kernel sends SIGHUP to the session leader,
// which is the child.
void Child::hang_up() {
  close_fd(state_->master);
  state_->master_readable = false;
}

// Compares field by field, since the whole struct may hold padding bytes that differ without
// meaning.
bool same_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace moontrack::harness
