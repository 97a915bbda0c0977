// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rotctld_daemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace moontrack::rotator::test {

namespace {

// Finds rotctld, picks a port and runs the daemon there as a child process that a test can kill
// and replace. The constructor returns once the daemon accepts a connection, has exited or has
// used up its time. daemon_ carries the outcome: it holds the child while the daemon is up and is
// null otherwise, in which case kill and the destructor do nothing.
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Makes a real connection, since a process that exists may not be listening yet.
bool accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  const sockaddr_in address = loopback(port);
  const bool ok = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return ok;
}

}  // namespace

std::string find_rotctld() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry, as in "/bin::/usr/bin", means the current directory.
    const std::string candidate = (folder.empty() ? "." : folder) + "/rotctld";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

int pick_loopback_port() {
  // The low end of the system's range for connections' own ports.
  int ephemeral_low = 32768;
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  // An unreadable file or a low end of 2048 or less leaves 32768 in place, so count stays well
  // above zero for the modulo below.
  if (int low = 0; range >> low && low > 2048) ephemeral_low = low;
  const int first = 1024;
  const int count = ephemeral_low - first;
  // A random start, so tests running side by side rarely try the same port.
  std::random_device seed;
  const int start = static_cast<int>(seed() % static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    // Wraps round: with 32768 as the low end count is 31744, so a start of 31743 tries 32767 and
    // then 1024.
    const int port = first + (start + i) % count;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    const sockaddr_in address = loopback(port);
    // The socket is bound but does not listen, so closing it frees the port at once for the
    // daemon.
    const bool free = bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    if (free) return port;
  }
  return -1;
}

RotctldDaemon::RotctldDaemon(const std::string& rotctld, int port, const std::vector<std::string>& settings)
    : RotctldDaemon(rotctld, port, {"-m", "1"}, settings) {}

RotctldDaemon::RotctldDaemon(const std::string& rotctld, int port, const std::vector<std::string>& rotator,
                             const std::vector<std::string>& settings)
    : port_(port) {
  std::vector<std::string> arguments = rotator;
  for (const char* word : {"-T", "127.0.0.1", "-t"}) arguments.push_back(word);
  arguments.push_back(std::to_string(port));
  for (const auto& setting : settings) {
    arguments.push_back("-C");
    arguments.push_back(setting);
  }
  // An installed program of the machine: never through the emulator.
  daemon_ = std::make_unique<harness::Child>(harness::ChildSpec(rotctld)
      .installed_program()
      .with_arguments(arguments)
      .input_from(harness::Stream::null())
      .output_to(harness::Stream::null())
      .error_to(harness::Stream::null()));
  // A hundred tries with 50 ms between them make the five seconds.
  for (int i = 0; i < 100; ++i) {
    if (accepts(port)) return;
    // The daemon ended by itself, for instance because the port was taken; the reset makes
    // running() false.
    if (!daemon_->running()) {
      daemon_.reset();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Still up but not accepting: ended here, so that running() is false and no process stays
  // behind.
  kill();
}

RotctldDaemon::~RotctldDaemon() {
  if (!daemon_) return;
  daemon_->signal(SIGTERM);
  daemon_->wait(std::chrono::seconds(10));
}

void RotctldDaemon::kill() {
  if (!daemon_) return;
  // SIGKILL cannot be caught or ignored, so the wait needs no time limit, unlike the one after
  // SIGTERM.
  daemon_->signal(SIGKILL);
  daemon_->wait();
  daemon_.reset();
}

}  // namespace moontrack::rotator::test
