// SPDX-License-Identifier: GPL-3.0-or-later
// Hamlib's rotctld with the dummy rotator (or another) on a loopback port the test picks,
// started, killed and restarted as the tests need it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace moontrack::rotator::test {

// The path of rotctld on PATH, or empty when it is not installed.
std::string find_rotctld();

// A free TCP port on 127.0.0.1 (free when asked; the daemon takes it next),
// below the range the system takes its connections' own ports from. A port
// inside that range can be taken by a connection to it while nothing listens
// there yet: the kernel may give the connecting socket that very port as its
// own and join it to itself, and the daemon started on it then fails to bind.
int pick_loopback_port();

class RotctldDaemon {
 public:
  // Starts `rotctld -m 1 -T 127.0.0.1 -t port`, with `-C KEY=VALUE` for
  // each of `settings` (max_az=1e30: the limits the daemon reports), and
  // waits until it accepts connections (at most five seconds). running()
  // says whether it did.
  RotctldDaemon(const std::string& rotctld, int port, const std::vector<std::string>& settings = {});
  // The same in front of another rotator: `rotator` stands for "-m 1"
  // ({"-m", "603", "-r", "/dev/pts/7"}: a serial controller).
  RotctldDaemon(const std::string& rotctld, int port, const std::vector<std::string>& rotator,
                const std::vector<std::string>& settings);
  // Ends it with SIGTERM and waits for it.
  ~RotctldDaemon();
  RotctldDaemon(const RotctldDaemon&) = delete;
  RotctldDaemon& operator=(const RotctldDaemon&) = delete;

  bool running() const { return daemon_ != nullptr; }
  int port() const { return port_; }
  std::string device() const { return "127.0.0.1:" + std::to_string(port_); }
  // Kills it (SIGKILL, as a crash would) and reaps it.
  void kill();

 private:
  std::unique_ptr<harness::Child> daemon_;
  int port_;
};

}  // namespace moontrack::rotator::test
