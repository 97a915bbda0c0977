// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing open files by their descriptors, as thin as the system
// calls below them: a failure leaves errno as the call set it, so that a
// caller can tell a signal (EINTR) from a full pipe (EAGAIN) from an error.
#pragma once

#include <cstddef>
#include <string_view>

namespace moontrack::sys {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// The most bytes a write to a pipe puts in whole, never interleaved with
// another writer's (PIPE_BUF).
extern const std::size_t pipe_atomic_bytes;

// Given: an open descriptor `fd` and room for `size` bytes at `buffer`.
// Returns: the bytes read (0 at the end of the file), or -1 with errno set.
// Notes: 1. One read(2): a signal that comes while it waits makes it fail
//           with EINTR when its handler does not restart calls.
long read_some(int fd, void* buffer, std::size_t size);

// Given: an open descriptor `fd` and `size` bytes at `bytes`.
// Returns: the bytes written (possibly fewer), or -1 with errno set.
// Notes: 1. One write(2), interrupted like read_some.
long write_some(int fd, const void* bytes, std::size_t size);

// Given: an open descriptor `fd` and the bytes to write.
// Returns: true once every byte is written; false on the first error, with
//          errno set (a write that takes nothing counts as an error, errno
//          then as it was).
// Notes: 1. A write interrupted by a signal (EINTR) is tried again, so this is
//           for callers that do not want to look at the keys in between.
bool write_all(int fd, std::string_view bytes);

// Given: a descriptor. Returns: whether it is open on a terminal.
bool is_terminal(int fd);

// Given: an open descriptor. Closes it; async-signal-safe.
// Returns: 0, or -1 with errno set.
int close_descriptor(int fd);

}  // namespace moontrack::sys
