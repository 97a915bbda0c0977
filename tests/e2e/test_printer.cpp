// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_printer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace moontrack::e2e {

// Puts a pseudo-terminal's slave behind one fixed symbolic link, so a second attach redirects the
// link away from the first printer. The master stays with the test for reading, and detaching
// closes both ends and removes the link.
TestPrinter attach_pty_printer() {
  TestPrinter printer;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) throw std::runtime_error("posix_openpt");
  // The program must not inherit the master: then closing it here would not
  // take the device away from the program.
  if (fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    close(master);
    throw std::runtime_error("grantpt/unlockpt");
  }
  const char* name = ptsname(master);
  if (name == nullptr) {
    close(master);
    throw std::runtime_error("ptsname");
  }
  // ptsname returns a static buffer that a later call may overwrite, so the name is copied here.
  printer.slave_path = name;
  printer.slave_hold = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (printer.slave_hold < 0) {
    close(master);
    throw std::runtime_error("open slave");
  }
  // With O_NONBLOCK a read with nothing pending fails with EAGAIN instead of stalling the test;
  // the OR keeps the flags already set.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  printer.side.fd = master;
  point_printer_at(printer.slave_path);
  return printer;
}

void detach_printer(TestPrinter& printer) {
  if (printer.side.fd >= 0) close(printer.side.fd);
  if (printer.slave_hold >= 0) close(printer.slave_hold);
  // At -1 a repeated detach skips both closes, which could otherwise hit a reused descriptor
  // number.
  printer.side.fd = -1;
  printer.slave_hold = -1;
  remove_printer_path();
}

void point_printer_at(const std::string& target) {
  // symlink fails with EEXIST on an existing name, so the old link goes first.
  remove_printer_path();
  if (symlink(target.c_str(), MOONTRACK_TEST_PRINTER) != 0) {
    throw std::runtime_error("symlink " MOONTRACK_TEST_PRINTER);
  }
}

void remove_printer_path() {
  // unlink removes the link itself, not the device it points at.
  if (unlink(MOONTRACK_TEST_PRINTER) != 0 && errno != ENOENT) {
    throw std::runtime_error("unlink " MOONTRACK_TEST_PRINTER);
  }
}

}  // namespace moontrack::e2e
