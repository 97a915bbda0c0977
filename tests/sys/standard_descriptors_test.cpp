// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace moontrack::sys {
namespace {

// What a child found after closing `closing` and opening the closed ones:
// one bit per check that failed, so that the exit status names it.
enum Check : int {
  wrong_report = 1 << 0,
  input_not_at_end = 1 << 1,
  output_writable = 1 << 2,
  error_writable = 1 << 3,
  next_file_low = 1 << 4,
  open_one_changed = 1 << 5,
};

int child_checks(unsigned closing) {
  // Descriptor 1 kept open is a pipe end the test can tell from /dev/null.
  for (int fd = 0; fd <= 2; ++fd) {
    if ((closing & (1U << fd)) != 0) close(fd);
  }
  const unsigned reported = open_closed_standard_descriptors();
  int failed = 0;
  if (reported != closing) failed |= wrong_report;
  char byte = 0;
  if ((closing & input_was_closed) != 0 && read(0, &byte, 1) != 0) failed |= input_not_at_end;
  if ((closing & output_was_closed) != 0 && (write(1, "x", 1) != -1 || errno != EBADF)) {
    failed |= output_writable;
  }
  if ((closing & error_was_closed) != 0 && (write(2, "x", 1) != -1 || errno != EBADF)) {
    failed |= error_writable;
  }
  const int next = open("/dev/null", O_RDONLY);
  if (next < 3) failed |= next_file_low;
  if ((closing & output_was_closed) == 0 && (fcntl(1, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    failed |= open_one_changed;
  }
  return failed;
}

// Every combination of closed standard descriptors, each in a child of its
// own: a closed one is taken (the next file opened gets 3 or above), reads
// as an end of input or fails a write as the closed one did; an open one
// stays as it was.
TEST(StandardDescriptors, the_closed_ones_are_taken_and_behave_as_closed) {
  for (unsigned closing = 0; closing < 8; ++closing) {
    SCOPED_TRACE(closing);
    int out[2];
    ASSERT_EQ(pipe(out), 0);  // standard output of the child, when kept open
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      _exit(child_checks(closing));
    }
    close(out[0]);
    close(out[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits of Check)";
  }
}

}  // namespace
}  // namespace moontrack::sys
