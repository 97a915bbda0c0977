// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/files.h"

#include <fcntl.h>
#include <unistd.h>

namespace moontrack::sys {

// Creates files without ever overwriting an existing one and flushes their data, leaving any error
// in errno.
int create_new_file(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int sync_to_disk(int fd) { return ::fsync(fd); }

}  // namespace moontrack::sys
