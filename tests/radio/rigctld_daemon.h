// SPDX-License-Identifier: GPL-3.0-or-later
// Hamlib's rigctld with the dummy rig on a loopback port the test picks,
// started, killed and restarted as the tests need it, and spoken to in the
// daemon's own protocol so that a test reads the rig back (or keys it)
// without going through the code under test.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace moontrack::radio::test {

// The path of rigctld on PATH, or empty when it is not installed.
std::string find_rigctld();

class RigctldDaemon {
 public:
  // Starts `rigctld -m 1 -P RIG -T 127.0.0.1 -t port` (the dummy rig, its
  // PTT through the rig's commands, so that `T 1` keys it) and waits until it
  // accepts connections (at most five seconds). running() says whether it
  // did.
  RigctldDaemon(const std::string& rigctld, int port);
  // Ends it with SIGTERM and waits for it.
  ~RigctldDaemon();
  RigctldDaemon(const RigctldDaemon&) = delete;
  RigctldDaemon& operator=(const RigctldDaemon&) = delete;

  bool running() const { return daemon_ != nullptr; }
  int port() const { return port_; }
  std::string device() const { return "127.0.0.1:" + std::to_string(port_); }
  // Kills it (SIGKILL, as a crash would) and reaps it.
  void kill();

  // Sends one command line ("f", "T 1") on a connection of its own and
  // returns the reply's lines; nothing when the daemon did not answer
  // within two seconds.
  std::optional<std::vector<std::string>> ask(const std::string& command) const;
  // The receive and transmit frequencies as the daemon reports them (Hz).
  std::optional<double> frequency() const;
  std::optional<double> split_frequency() const;

 private:
  // One connection, one command: ask() without its retries.
  std::optional<std::vector<std::string>> ask_once(const std::string& command) const;
  std::unique_ptr<harness::Child> daemon_;
  int port_;
};

}  // namespace moontrack::radio::test
