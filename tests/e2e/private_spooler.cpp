// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_spooler.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace moontrack::e2e {

namespace {

using Clock = std::chrono::steady_clock;

bool can_connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string spooler_program(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/usr/bin/"}) {
    const std::string path = folder + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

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
  for (const char* sub : {"", "/log", "/spool", "/spool/tmp", "/cache", "/state"}) {
    const std::string path = d + sub;
    mkdir(path.c_str(), 0755);
    chmod(path.c_str(), 0755);
    if (root && chown(path.c_str(), lp->pw_uid, lp_group->gr_gid) != 0) {
      throw std::runtime_error("chown " + path);
    }
  }
  write_file(d + "/cupsd.conf",
             "Listen " + s.socket + "\n"
             "Browsing Off\n"
             "LogLevel warn\n" + settings + "\n"
             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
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

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // A test that dies (killed at its time limit, say) takes its scheduler along.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    const std::string conf = d + "/cupsd.conf";
    const std::string files_conf = d + "/cups-files.conf";
    execl(cupsd.c_str(), cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files_conf.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  s.pid = pid;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!can_connect(s.socket)) {
    int status = 0;
    const bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (ended || Clock::now() > deadline) {
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      s.pid = -1;
      s.missing = "cupsd did not start";
      return s;
    }
    usleep(20000);
  }
  return s;
}

void stop_spooler(PrivateSpooler& s) {
  if (s.pid < 0) return;
  kill(s.pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(s.pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(s.pid, SIGKILL);
      waitpid(s.pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  s.pid = -1;
}

void remove_spooler(PrivateSpooler& s) {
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
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  const std::string setting = spooler_setting(s);
  std::vector<char*> args;
  args.push_back(const_cast<char*>(program.c_str()));
  for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp{const_cast<char*>(setting.c_str())};
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    execve(program.c_str(), args.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  char buf[4096];
  pollfd p{out[0], POLLIN, 0};
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline && poll(&p, 1, 100) >= 0) {
    if ((p.revents & (POLLIN | POLLHUP)) == 0) continue;
    const ssize_t got = read(out[0], buf, sizeof buf);
    if (got <= 0) break;
    text.append(buf, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      text = argv[0] + " did not finish: " + text;
      return false;
    }
    usleep(5000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string spooler_command(const PrivateSpooler& s, const std::vector<std::string>& argv) {
  std::string text;
  if (run_spooler_program(s, argv, {}, text)) return {};
  return argv.at(0) + " failed: " + text;
}

std::string spooler_output(const PrivateSpooler& s, const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
  std::string text;
  run_spooler_program(s, argv, environment, text);
  return text;
}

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
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackPrinter::~LoopbackPrinter() {
  const char stop = 1;
  [[maybe_unused]] const ssize_t w = write(stop_pipe_[1], &stop, 1);
  thread_.join();
  close(listen_fd_);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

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
      if (q[1].revents != 0) {
        close(fd);
        return;
      }
      const ssize_t got = read(fd, buf, sizeof buf);
      if (got <= 0) break;
      job.append(buf, static_cast<std::size_t>(got));
    }
    close(fd);
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    arrived_.notify_all();
  }
}

bool LoopbackPrinter::wait_for_jobs(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return jobs_.size() >= count; });
}

std::vector<std::string> LoopbackPrinter::jobs() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return jobs_;
}

}  // namespace moontrack::e2e
