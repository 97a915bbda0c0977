// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/kept_copy.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace moontrack {

namespace {

// Spools bytes through a memory block into a temporary file that ends up either kept, with its
// path returned, or deleted. A copy is started, fed byte by byte, then kept or discarded, and both
// endings reset it. The first write failure marks the copy incomplete for good. The signal
// handler's path is shared by the whole process, so it covers just the copy started last.
constexpr std::size_t block = 65536;

// The name of the open spare, for the signal handler.
char signal_path[4096] = {};
volatile std::sig_atomic_t signal_path_set = 0;

// write may take only part of the data, so the loop resumes at the first unwritten byte; an
// interrupted call is retried.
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
  if (copy.fd >= 0 && copy.complete && !write_all(copy.fd, copy.pending)) {
    copy.complete = false;
    copy.failure = "writing " + copy.path + ": " + std::strerror(errno != 0 ? errno : EIO);
  }
  // Emptied even after a failure, so memory stays bounded while later bytes are dropped.
  copy.pending.clear();
}

void close_and_forget(KeptCopy& copy, bool remove) {
  // Cleared first, so that a signal from here on cannot unlink a file being kept.
  signal_path_set = 0;
  if (copy.fd >= 0) {
    ::close(copy.fd);
    if (remove) ::unlink(copy.path.c_str());
  }
  copy = KeptCopy{};
}

}  // namespace

std::vector<std::string> kept_copy_folders() {
  std::vector<std::string> folders;
  const char* tmpdir = std::getenv("TMPDIR");
  // A relative TMPDIR is skipped.
  if (tmpdir != nullptr && tmpdir[0] == '/') folders.emplace_back(tmpdir);
  folders.emplace_back("/tmp");
  char here[PATH_MAX];
  folders.emplace_back(::getcwd(here, sizeof here) != nullptr ? here : ".");
  return folders;
}

void start_kept_copy(KeptCopy& copy) { start_kept_copy(copy, kept_copy_folders()); }

void start_kept_copy(KeptCopy& copy, const std::vector<std::string>& folders) {
  close_and_forget(copy, true);
  std::string failures;
  for (const std::string& folder : folders) {
    std::string name = folder;
    if (name.empty() || name.back() != '/') name += '/';
    // mkostemp overwrites the X's in place, so name then holds the real path.
    name += "moontrack-copy-XXXXXX";
    // mkostemp opens with O_CREAT | O_EXCL and mode 0600.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
      if (!failures.empty()) failures += "; ";
      failures += folder + ": " + std::strerror(errno);
      continue;
    }
    copy.fd = fd;
    copy.path = name;
    copy.pending.reserve(block);
    if (name.size() < sizeof signal_path) {
      std::memcpy(signal_path, name.c_str(), name.size() + 1);
      // Keeps the compiler from moving the flag ahead of the path, which the handler could then
      // read half copied.
      std::atomic_signal_fence(std::memory_order_seq_cst);
      signal_path_set = 1;
    }
    return;
  }
  copy.complete = false;
  copy.failure = "no folder takes a file (" + failures + ")";
}

void add_to_kept_copy(KeptCopy& copy, unsigned char code) {
  if (copy.fd < 0) return;
  copy.pending.push_back(static_cast<char>(code));
  if (copy.pending.size() >= block) write_pending(copy);
}

void discard_kept_copy(KeptCopy& copy) { close_and_forget(copy, true); }

std::string keep_copy(KeptCopy& copy, std::string& why) {
  write_pending(copy);
  bool kept = copy.fd >= 0 && copy.complete;
  // A successful write can still sit in the kernel's cache; fsync brings out errors in storing it.
  if (kept && ::fsync(copy.fd) != 0) {
    kept = false;
    copy.failure = "writing " + copy.path + ": " + std::strerror(errno);
  }
  // Path and reason are taken out before close_and_forget resets the copy.
  std::string path = kept ? copy.path : std::string();
  why = kept ? std::string() : copy.failure;
  close_and_forget(copy, !kept);
  return path;
}

std::string keep_copy(KeptCopy& copy) {
  std::string why;
  return keep_copy(copy, why);
}

void discard_kept_copy_at_signal() {
  if (signal_path_set == 0) return;
  signal_path_set = 0;
  // unlink can change errno under the code that the signal interrupted.
  const int saved_errno = errno;
  ::unlink(signal_path);
  errno = saved_errno;
}

}  // namespace moontrack
