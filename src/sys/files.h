// SPDX-License-Identifier: GPL-3.0-or-later
// Files made whole before they are shown: a new file opened only if no file
// of that name exists, and its bytes put on the disk before it is renamed
// into place, so that a crash never leaves a half-written file under the
// final name.
#pragma once

namespace moontrack::sys {

// Given: a path.
// Returns: a descriptor open for writing on a new, empty file there, or -1
//          with errno set (EEXIST when anything of that name exists).
// Notes: 1. open(2) with O_CREAT | O_EXCL, mode 0666 less the umask; the
//           descriptor is not inherited by programs this process starts.
int create_new_file(const char* path);

// Given: an open descriptor. Returns: 0 once its data is on the disk
//        (fsync(2)), or -1 with errno set.
int sync_to_disk(int fd);

}  // namespace moontrack::sys
