// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/standard_descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace moontrack::sys {

unsigned open_closed_standard_descriptors() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed |= 1U << fd;
    // Read-only for all three: standard input then reads an end of file,
    // and a write to the others fails with EBADF as on a closed descriptor.
    const int opened = open("/dev/null", O_RDONLY);
    if (opened < 0 || opened == fd) continue;
    // The numbers below `fd` are open by now, so open() takes `fd` itself;
    // should it not, the descriptor is moved there.
    dup2(opened, fd);
    close(opened);
  }
  return closed;
}

void preinit_standard_descriptors(int, char**, char**) { open_closed_standard_descriptors(); }

}  // namespace moontrack::sys
