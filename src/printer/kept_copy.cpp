// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/kept_copy.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace moontrack {

namespace {

constexpr std::size_t block = 65536;

// The name of the open spare, for the signal handler.
char signal_path[4096] = {};
volatile std::sig_atomic_t signal_path_set = 0;

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void write_pending(KeptCopy& copy) {
  if (copy.fd >= 0 && copy.complete && !write_all(copy.fd, copy.pending)) copy.complete = false;
  copy.pending.clear();
}

void close_and_forget(KeptCopy& copy, bool remove) {
  signal_path_set = 0;
  if (copy.fd >= 0) {
    ::close(copy.fd);
    if (remove) ::unlink(copy.path.c_str());
  }
  copy = KeptCopy{};
}

}  // namespace

void start_kept_copy(KeptCopy& copy) {
  close_and_forget(copy, true);
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || folder[0] != '/') folder = "/tmp";
  std::string name = std::string(folder) + "/moontrack-copy-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    copy.complete = false;
    return;
  }
  copy.fd = fd;
  copy.path = name;
  copy.pending.reserve(block);
  if (name.size() < sizeof signal_path) {
    std::memcpy(signal_path, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    signal_path_set = 1;
  }
}

void add_to_kept_copy(KeptCopy& copy, unsigned char code) {
  if (copy.fd < 0) return;
  copy.pending.push_back(static_cast<char>(code));
  if (copy.pending.size() >= block) write_pending(copy);
}

void discard_kept_copy(KeptCopy& copy) { close_and_forget(copy, true); }

std::string keep_copy(KeptCopy& copy) {
  write_pending(copy);
  const bool kept = copy.fd >= 0 && copy.complete && ::fsync(copy.fd) == 0;
  std::string path = kept ? copy.path : std::string();
  close_and_forget(copy, !kept);
  return path;
}

void discard_kept_copy_at_signal() {
  if (signal_path_set == 0) return;
  signal_path_set = 0;
  const int saved_errno = errno;
  ::unlink(signal_path);
  errno = saved_errno;
}

}  // namespace moontrack
