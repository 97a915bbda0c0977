// SPDX-License-Identifier: GPL-3.0-or-later
// A print scheduler of the test's own: cupsd in the foreground with its
// configuration, state and socket in a fresh temporary folder, and a network
// printer on loopback that the test reads (a listener standing in for the
// printer of a socket:// queue).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace moontrack::e2e {

struct PrivateSpooler {
  std::string folder;   // everything of this scheduler lives here
  std::string socket;   // where it listens
  std::unique_ptr<harness::Child> daemon;  // the scheduler, while it runs
  std::string missing;  // why there is none: cupsd is not installed, or did not start
};

// Starts a scheduler; `missing` says why when there is none. `settings` are
// added to its cupsd.conf (Timeout 5, say).
PrivateSpooler start_private_spooler(const std::string& settings = "");

// Stops the scheduler (SIGTERM, then SIGKILL if it lingers) and waits for it.
void stop_spooler(PrivateSpooler& spooler);

// Stops the scheduler if it runs and removes its folder.
void remove_spooler(PrivateSpooler& spooler);

// The setting that points libcups at this scheduler, for a child's environment.
std::string spooler_setting(const PrivateSpooler& spooler);

// Runs an administration command of the spooler (lpadmin, cupsreject, ...)
// against this scheduler; the output on failure, or "" when it succeeded.
std::string spooler_command(const PrivateSpooler& spooler, const std::vector<std::string>& argv);

// As spooler_command, with `environment` (NAME=VALUE) added; returns what
// the command wrote, whether or not it succeeded.
std::string spooler_output(const PrivateSpooler& spooler, const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment = {});

// The path of a spooler program in /usr/sbin or /usr/bin, or "".
std::string spooler_program(const std::string& name);

// A network printer on 127.0.0.1: every connection is one job, read to its
// end; the connection is then closed, as a printer does when it has the job.
class LoopbackPrinter {
 public:
  LoopbackPrinter();
  ~LoopbackPrinter();
  LoopbackPrinter(const LoopbackPrinter&) = delete;
  LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

  int port() const { return port_; }
  std::string uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }

  // Waits until `count` jobs have arrived (true) or `limit` passes (false).
  bool wait_for_jobs(std::size_t count, std::chrono::milliseconds limit);
  std::vector<std::string> jobs();

 private:
  void serve();
  int listen_fd_ = -1;
  int port_ = 0;
  int stop_pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> jobs_;
  std::thread thread_;
};

// A listener on a local socket where a scheduler should be, that fails as a
// broken one does: it reads each request's head, then sends `reply` and
// hangs up, or, without a reply, sends nothing and keeps the connection.
class FakeScheduler {
 public:
  FakeScheduler(const std::string& socket_path, std::optional<std::string> reply);
  ~FakeScheduler();
  FakeScheduler(const FakeScheduler&) = delete;
  FakeScheduler& operator=(const FakeScheduler&) = delete;

 private:
  void serve();
  std::string path_;
  std::optional<std::string> reply_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::vector<int> held_;  // connections kept open without an answer
  std::thread thread_;
};

}  // namespace moontrack::e2e
