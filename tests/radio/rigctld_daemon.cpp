// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/rigctld_daemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace moontrack::radio::test {

namespace {

// On success the caller owns the returned descriptor and must close it; -1 means that no
// connection was made and nothing is left open.
int connect_loopback(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

// Only the first line of the reply counts, and text after the number is ignored: a first line of
// "144100000" gives 144100000.0. A missing or empty reply gives nothing.
std::optional<double> number_reply(const std::optional<std::vector<std::string>>& reply) {
  if (!reply || reply->empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod((*reply)[0].c_str(), &end);
  // strtod leaves end at the start when it converts no digits; without this test such a line would
  // pass for a frequency of 0.
  if (end == (*reply)[0].c_str()) return std::nullopt;
  return value;
}

}  // namespace

std::string find_rigctld() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry in PATH stands for the current directory, so "::" yields "./rigctld" rather
    // than "/rigctld".
    const std::string candidate = (folder.empty() ? "." : folder) + "/rigctld";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

RigctldDaemon::RigctldDaemon(const std::string& rigctld, int port) : port_(port) {
  // An installed program of the machine: never through the emulator.
  daemon_ = std::make_unique<harness::Child>(
      harness::ChildSpec(rigctld)
          .installed_program()
          .with_arguments({"-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(port)})
          .input_from(harness::Stream::null())
          .output_to(harness::Stream::null())
          .error_to(harness::Stream::null()));
  // A successful connection is the sign of readiness. The pauses add up to 100 times 50 ms, the
  // five seconds allowed for the start.
  for (int i = 0; i < 100; ++i) {
    const int s = connect_loopback(port);
    if (s >= 0) {
      ::close(s);
      return;
    }
    // A process that has already exited will not start listening, so the wait ends early; dropping
    // daemon_ makes running() false.
    if (!daemon_->running()) {
      daemon_.reset();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Too slow a start counts as a failed one: kill() also clears daemon_, so running() is false
  // here too.
  kill();
}

RigctldDaemon::~RigctldDaemon() {
  // Null after kill() or a failed start, when there is no process left to end.
  if (!daemon_) return;
  daemon_->signal(SIGTERM);
  daemon_->wait(std::chrono::seconds(10));
}

void RigctldDaemon::kill() {
  if (!daemon_) return;
  daemon_->signal(SIGKILL);
  // Waiting before the handle is dropped means the process is gone when kill() returns, so a
  // successor can be started on the same port.
  daemon_->wait();
  daemon_.reset();
}

std::optional<std::vector<std::string>> RigctldDaemon::ask(const std::string& command) const {
  // rigctld resets a few in a hundred of the short connections made here
  // before it answers; the commands asked are all safe to repeat.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // This tests the optional, not the list: a command such as "T 1" that returns only a status
    // succeeds with an empty list. An error status gives nothing and is retried like a lost
    // connection.
    if (auto reply = ask_once(command)) return reply;
    if (!running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> RigctldDaemon::ask_once(const std::string& command) const {
  const int s = connect_loopback(port_);
  if (s < 0) return std::nullopt;
  // The extended reply ("+f" ...) ends with "RPRT n", which says the reply is whole.
  const std::string line = "+" + command + "\n";
  if (write(s, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    ::close(s);
    return std::nullopt;
  }
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // The reply may arrive in pieces, so "RPRT" alone is not enough: the newline shows that the
  // status number after it is complete. The find() comes first, so back() is not called on an
  // empty string.
  while (text.find("RPRT") == std::string::npos || text.back() != '\n') {
    if (std::chrono::steady_clock::now() > until) break;
    pollfd p{s, POLLIN, 0};
    // The short poll brings the loop back to the deadline check about every 100 ms even when the
    // daemon stays silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = read(s, buf, sizeof buf);
    // Zero means the daemon closed the connection and a negative value is an error; what has
    // arrived so far is still judged below.
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(s);
  if (text.find("RPRT") == std::string::npos) return std::nullopt;
  // The values: "Frequency: 144100000" after the echoed command line.
  std::vector<std::string> values;
  std::stringstream lines(text);
  std::string reply;
  bool first = true;
  while (std::getline(lines, reply)) {
    if (first) {
      first = false;
      continue;
    }
    if (reply.rfind("RPRT", 0) == 0) {
      // A status other than 0 means the command failed, so values collected before it are
      // discarded.
      if (reply != "RPRT 0") return std::nullopt;
      break;
    }
    // "Frequency: 144100000" becomes "144100000"; a line without ": " is kept whole.
    const auto colon = reply.find(": ");
    values.push_back(colon == std::string::npos ? reply : reply.substr(colon + 2));
  }
  return values;
}

std::optional<double> RigctldDaemon::frequency() const { return number_reply(ask("f")); }
std::optional<double> RigctldDaemon::split_frequency() const { return number_reply(ask("i")); }

}  // namespace moontrack::radio::test
