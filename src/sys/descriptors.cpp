// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/descriptors.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace moontrack::sys {

// Passes reads, writes and closes straight to the system, with write_all alone looping until
// everything is written.
const std::size_t pipe_atomic_bytes = PIPE_BUF;

long read_some(int fd, void* buffer, std::size_t size) {
  return static_cast<long>(::read(fd, buffer, size));
}

long write_some(int fd, const void* bytes, std::size_t size) {
  return static_cast<long>(::write(fd, bytes, size));
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // Tested before the general failure below, because an interrupted write also returns -1.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: if 4 of 10 bytes go out, the next pass offers the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

int close_descriptor(int fd) { return close(fd); }

}  // namespace moontrack::sys
