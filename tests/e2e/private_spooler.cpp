// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_spooler.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace moontrack::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// True when something accepts connections on the Unix socket at this path. A socket file that
// nobody listens on is refused, so this tells a daemon that is ready from one that has only begun
// to start.
bool can_connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte less than the array holds, and the structure starts zeroed, so the path always ends
  // in a null byte. A longer path would be cut; the spooler's own is 39 characters.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  // Opening and writing are checked together below: a stream that failed to open also fails this
  // write.
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// Looks in two fixed folders, not along PATH, and takes the first executable match. The empty
// string means that neither has it, and the callers report that as not installed.
std::string spooler_program(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/"}) {
    const std::string path = folder + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Ends in one of three ways: a running daemon that already accepts connections, a reason in
// `missing` with no daemon, or an exception when the system refuses a basic step. The folder may
// exist even when `missing` is set, so remove_spooler is still needed then.
PrivateSpooler start_private_spooler(const std::string& settings) {
  PrivateSpooler s;
  const std::string cupsd = spooler_program("cupsd");
  // The scheduler, lpadmin and the backend of a network printer come in
  // separate packages; cups brings them all.
  if (cupsd.empty() || spooler_program("lpadmin").empty() ||
      access("/usr/lib/cups/backend/socket", X_OK) != 0) {
    s.missing = "cupsd, lpadmin or the socket backend is not installed (Debian: cups)";
    return s;
  }
  char folder[] = "/tmp/moontrack-spooler-XXXXXX";
  // mkdtemp replaces the six X in place, so the array must be writable and is read only after the
  // call.
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
  s.folder = folder;
  s.socket = s.folder + "/cups.sock";
  const std::string d = s.folder;

  // cupsd refuses to run its helpers as root: as root the folder is handed
  // to lp, whose programs (the network backend) must be able to use it.
  const bool root = geteuid() == 0;
  const passwd* lp = root ? getpwnam("lp") : nullptr;
  const group* lp_group = root ? getgrnam("lp") : nullptr;
  if (root && (lp == nullptr || lp_group == nullptr)) {
    s.missing = "there is no user and group lp for cupsd's helpers";
    return s;
  }
  // The empty entry is the folder itself, which mkdtemp made with mode 0700. Parents come before
  // children: "/spool" must exist before "/spool/tmp".
  for (const char* sub : {"", "/log", "/spool", "/spool/tmp", "/cache", "/state"}) {
    const std::string path = d + sub;
    mkdir(path.c_str(), 0755);
    // mkdir's mode is reduced by the umask, and for the existing top folder mkdir does nothing;
    // chmod sets 0755 in both cases.
    chmod(path.c_str(), 0755);
    if (root && chown(path.c_str(), lp->pw_uid, lp_group->gr_gid) != 0) {
      throw std::runtime_error("chown " + path);
    }
  }
  // The caller's settings stand on lines of their own before the location blocks, so they act as
  // top-level directives.
  write_file(d + "/cupsd.conf",
             "Listen " + s.socket + "\n"
             "Browsing Off\n"
             "LogLevel warn\n" + settings + "\n"
             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
  // Every path the daemon writes to is put under the private folder, which keeps it apart from the
  // system's spooler and lets one removal clear it all.
  std::string files = "ServerRoot " + d + "\n"
                      "RequestRoot " + d + "/spool\n"
                      "TempDir " + d + "/spool/tmp\n"
                      "CacheDir " + d + "/cache\n"
                      "StateDir " + d + "/state\n"
                      "ErrorLog " + d + "/log/error_log\n"
                      "AccessLog " + d + "/log/access_log\n"
                      "PageLog " + d + "/log/page_log\n";
  if (root) files += "User lp\nGroup lp\n";
  write_file(d + "/cups-files.conf", files);

  // In the foreground, so that it is the child the harness watches and stops.
  s.daemon = std::make_unique<harness::Child>(harness::ChildSpec(cupsd)
      .installed_program()
      .with_arguments({"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"})
      .input_from(harness::Stream::null())
      .output_to(harness::Stream::null())
      .error_to(harness::Stream::descriptor(2)));
  // Polls every 20 ms, for at most 20 seconds. A daemon that has exited, for instance over a bad
  // setting, ends the wait at once.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!can_connect(s.socket)) {
    if (!s.daemon->running() || Clock::now() > deadline) {
      s.daemon.reset();
      s.missing = "cupsd did not start";
      return s;
    }
    usleep(20000);
  }
  return s;
}

// Does nothing without a daemon, so a second call, or one after a failed start, is harmless.
void stop_spooler(PrivateSpooler& s) {
  if (!s.daemon) return;
  s.daemon->signal(SIGTERM);
  s.daemon->wait(std::chrono::seconds(10));
  s.daemon.reset();
}

void remove_spooler(PrivateSpooler& s) {
  // The daemon goes first, since it could still write into the folder while it is being deleted.
  stop_spooler(s);
  if (!s.folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(s.folder, ignored);
  }
  s.folder.clear();
}

std::string spooler_setting(const PrivateSpooler& s) { return "CUPS_SERVER=" + s.socket; }

namespace {

// Runs the command; `text` receives what it wrote. True when it succeeded.
bool run_spooler_program(const PrivateSpooler& s, const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, std::string& text) {
  const std::string program = spooler_program(argv.at(0));
  if (program.empty()) {
    text = argv[0] + " is not installed";
    return false;
  }
  // The client programs find the private daemon through this variable; without it they would turn
  // to the system's default one.
  std::vector<std::string> settings{spooler_setting(s)};
  settings.insert(settings.end(), environment.begin(), environment.end());
  harness::Child command(harness::ChildSpec(program)
      .installed_program()
      .with_arguments(std::vector<std::string>(argv.begin() + 1, argv.end()))
      .with_environment(settings)
      .input_from(harness::Stream::null())
      .error_to(harness::Stream::same_as_output()));
  const harness::Result& r = command.wait(std::chrono::seconds(30));
  text = r.out;
  if (r.timed_out) {
    text = argv[0] + " did not finish: " + text;
    return false;
  }
  return r.exit_status == 0;
}

}  // namespace

// Returns the empty string on success, otherwise a message with the command's output, standard
// error included. An empty argv throws.
std::string spooler_command(const PrivateSpooler& s, const std::vector<std::string>& argv) {
  std::string text;
  if (run_spooler_program(s, argv, {}, text)) return {};
  return argv.at(0) + " failed: " + text;
}

std::string spooler_output(const PrivateSpooler& s, const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
  std::string text;
  // The success flag is dropped: after a failure the caller gets whatever text there is, such as
  // "... is not installed".
  run_spooler_program(s, argv, environment, text);
  return text;
}

// Everything is listening before the thread starts, so a client may connect as soon as the
// constructor returns.
LoopbackPrinter::LoopbackPrinter() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // a free port, so that tests never collide
  socklen_t length = sizeof address;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 4) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error("loopback printer");
  }
  // getsockname has replaced the zero with the port the system chose.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackPrinter::~LoopbackPrinter() {
  const char stop = 1;
  // The byte is never read, so the pipe stays readable and whichever poll the thread reaches next
  // sees it. The descriptors are closed only after the join, because the thread still uses them
  // until then.
  [[maybe_unused]] const ssize_t w = write(stop_pipe_[1], &stop, 1);
  thread_.join();
  close(listen_fd_);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

// Takes one connection at a time; everything received until the sender closes is one job. Further
// clients wait in the listen queue.
void LoopbackPrinter::serve() {
  for (;;) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (p[1].revents != 0) return;
    if ((p[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::string job;
    char buf[65536];
    for (;;) {
      pollfd q[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
      if (poll(q, 2, -1) < 0 && errno != EINTR) break;
      // A stop in the middle of a job drops the part received so far.
      if (q[1].revents != 0) {
        close(fd);
        return;
      }
      const ssize_t got = read(fd, buf, sizeof buf);
      if (got <= 0) break;
      job.append(buf, static_cast<std::size_t>(got));
    }
    close(fd);
    // Locked only once the job is complete, so a slow sender never holds up jobs() or
    // wait_for_jobs().
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    arrived_.notify_all();
  }
}

// Counts all jobs since construction, so it returns true at once if enough have already come, and
// false when the limit passes first.
bool LoopbackPrinter::wait_for_jobs(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return jobs_.size() >= count; });
}

std::vector<std::string> LoopbackPrinter::jobs() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // A copy, made under the lock, which the caller can go through while the thread adds more.
  return jobs_;
}

// With a reply, each client gets that fixed text and is disconnected; without one, it is left
// connected and never answered.
FakeScheduler::FakeScheduler(const std::string& socket_path, std::optional<std::string> reply)
    : path_(socket_path), reply_(std::move(reply)) {
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path_.copy(address.sun_path, sizeof address.sun_path - 1);
  // bind fails on a path that already exists, so a socket file left there is removed first.
  unlink(path_.c_str());
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 16) != 0 || pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error("fake scheduler");
  }
  thread_ = std::thread([this] { serve(); });
}

FakeScheduler::~FakeScheduler() {
  const char stop = 1;
  [[maybe_unused]] const ssize_t w = write(stop_pipe_[1], &stop, 1);
  thread_.join();
  // Only the thread adds to this list, so after the join it can be read without a lock.
  for (const int fd : held_) close(fd);
  close(listen_fd_);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
  unlink(path_.c_str());
}

void FakeScheduler::serve() {
  for (;;) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (p[1].revents != 0) return;
    if ((p[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // The request's head, so that the answer comes where the client waits for one.
    std::string head;
    char buf[4096];
    // An empty line ends the head. A client that closes, or sends nothing for 5 seconds, ends the
    // wait too and is then treated like the others.
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 5000) <= 0) break;
      const ssize_t got = read(fd, buf, sizeof buf);
      if (got <= 0) break;
      head.append(buf, static_cast<std::size_t>(got));
    }
    if (!reply_) {
      // Kept open on purpose: closing it would give the client an end of input instead of silence.
      held_.push_back(fd);
      continue;
    }
    [[maybe_unused]] const ssize_t w = write(fd, reply_->data(), reply_->size());
    close(fd);
  }
}

}  // namespace moontrack::e2e
