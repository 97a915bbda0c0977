/*
 * Drains ready terminal input into the buffer of the one watched console, held as a non-owning
 * pointer that must be cleared before that console is destroyed.
 */
#include "textio/operator_keys.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "textio/program_line.h"

namespace moontrack {

namespace {

Console* watched_console = nullptr;

}  // namespace

void watch_operator_keys(Console& console, bool* /*echo_switch*/) { watched_console = &console; }

void stop_watching_operator_keys() { watched_console = nullptr; }

void collect_terminal_input(Console& console) {
  for (;;) {
    pollfd p{console.in_fd, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready <= 0) return;
    char buf[4096];
    const ssize_t n = ::read(console.in_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      console.in_eof = true;
      return;
    }
    // Reset only once everything is consumed; otherwise in_pos still marks the first unread byte.
    if (console.in_pos >= console.in_buffer.size()) {
      console.in_buffer.clear();
      console.in_pos = 0;
    }
    console.in_buffer.append(buf, static_cast<std::size_t>(n));
  }
}

void act_on_operator_keys() {
  // Cleared before the drain, so a signal arriving meanwhile raises it again instead of being
  // lost.
  operator_keys_arrived = 0;
  if (watched_console != nullptr && watched_console->stdin_is_console) {
    collect_terminal_input(*watched_console);
  }
}

}  // namespace moontrack
