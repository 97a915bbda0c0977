// SPDX-License-Identifier: GPL-3.0-or-later
// A program run by a test as a child process, with its standard streams,
// environment, terminal and signals wired as the test describes them, and
// read while it runs. Every program of this build starts through
// program_command(), so that a cross build runs it under the emulator.
#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moontrack::harness {

using std::chrono::milliseconds;

// Where one standard stream of the child comes from or goes to.
struct Stream {
  enum class Kind {
    pipe,        // a pipe: the test writes input with send(), output is read into the result
    bytes,       // input only: an unlinked temporary file holding `bytes`, read from its start
    descriptor,  // the test's own descriptor `fd` (a file, a pipe end, a device), shared
    closed,      // not open at all
    null,        // /dev/null
    terminal,    // the child's pseudo-terminal (ChildSpec::terminal)
    output,      // standard error only: wherever standard output goes
  };
  Kind kind = Kind::pipe;
  int fd = -1;
  std::string bytes;

  static Stream pipe() { return {Kind::pipe, -1, {}}; }
  static Stream from_bytes(std::string_view b) { return {Kind::bytes, -1, std::string(b)}; }
  static Stream descriptor(int fd) { return {Kind::descriptor, fd, {}}; }
  static Stream closed() { return {Kind::closed, -1, {}}; }
  static Stream null() { return {Kind::null, -1, {}}; }
  static Stream terminal() { return {Kind::terminal, -1, {}}; }
  static Stream same_as_output() { return {Kind::output, -1, {}}; }
};

// The size of a fresh pseudo-terminal.
struct TerminalSize {
  unsigned short rows = 25;
  unsigned short columns = 80;
};

// The child to start: set with the functions at the end, as in
//   ChildSpec(table_binary).input_from(Stream::from_bytes(answers)).ignoring(SIGHUP)
struct ChildSpec {
  ChildSpec() = default;
  explicit ChildSpec(std::string program_path) : program(std::move(program_path)) {}

  std::string program;
  // A program of this build, started through program_command(); false for
  // an installed program of the machine (a daemon, a tool), started as it is.
  bool built = true;
  std::vector<std::string> arguments;
  std::vector<std::string> set_environment;    // NAME=VALUE, over the test's own
  std::vector<std::string> unset_environment;  // NAMEs taken out of it
  Stream input = Stream::pipe();
  Stream output = Stream::pipe();
  Stream error = Stream::pipe();
  // A fresh pseudo-terminal, the child's controlling terminal in a session
  // of its own. The test holds the slave open as the shell that started the
  // program would, so that the file status flags the program leaves on the
  // shared open file can be seen; streams of Kind::terminal are on it.
  std::optional<TerminalSize> terminal;
  // Signals ignored from the start, as nohup or a background job leaves them.
  std::vector<int> ignored_signals;

  ChildSpec& with_arguments(std::vector<std::string> words);
  ChildSpec& with_environment(std::vector<std::string> settings);  // NAME=VALUE, added
  ChildSpec& without_environment(std::vector<std::string> names);
  ChildSpec& input_from(Stream stream);
  ChildSpec& output_to(Stream stream);
  ChildSpec& error_to(Stream stream);
  ChildSpec& ignoring(int signal);
  // An installed program of the machine, never run through the emulator.
  ChildSpec& installed_program();
  // Puts standard input, output and error on a fresh terminal of `size`.
  ChildSpec& on_terminal(TerminalSize size = {});
};

// How a child ended and what it wrote.
struct Result {
  bool ended = false;
  int exit_status = -1;  // exit status, or -1 when it did not exit normally
  int term_signal = 0;   // the signal that ended it, if any
  bool timed_out = false;  // killed at the limit of wait()
  std::string out;       // standard output, when a pipe
  std::string err;       // standard error, when a pipe
  std::string screen;    // every byte the terminal received
};

// A descriptor read while the child runs, such as the master side of a
// pseudo-terminal that stands for a printer, so that its small buffer never
// fills.
struct SideChannel {
  int fd = -1;            // read end; closed and set to -1 after close_after
                          // bytes, at its end or on an error
  std::string received;   // every byte read from it
  // Once this many bytes have arrived, fd is closed: the device goes away
  // while the program is still writing to it.
  std::size_t close_after = std::string::npos;
};

class Child {
 public:
  // Starts the child; throws std::runtime_error when the system refuses
  // (a failed exec ends the child with status 127).
  explicit Child(const ChildSpec& spec);
  // Kills the child (SIGKILL) if it still runs, reaps it and closes the
  // test's descriptors.
  ~Child();
  Child(Child&&) noexcept;
  Child& operator=(Child&&) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  int pid() const;

  // Writes `bytes` to the input pipe, or else to the terminal. A child that
  // has gone is no error.
  void send(std::string_view bytes);
  // Closes the test's end of the input pipe (the child reads its end), or of
  // the output pipe (the child's writes find no reader).
  void close_input();
  void close_output();

  // Reads until `text` has appeared after byte `from` of the main text (the
  // output pipe, or the terminal's screen when output is not a pipe), true,
  // or until `limit` passes or everything has ended, false.
  bool read_until(std::string_view text, milliseconds limit = milliseconds(20000),
                  std::size_t from = 0);
  // Reads until `done()` holds (true), `limit` passes or everything has ended.
  bool read_until(const std::function<bool()>& done, milliseconds limit);
  // Reads whatever comes for `period`.
  void read_for(milliseconds period);
  // Reads until nothing has come for `quiet`.
  void drain(milliseconds quiet = milliseconds(300));
  // Reads meanwhile; true once the child has ended within `limit`. Never kills.
  bool ended_within(milliseconds limit);
  // True while the child runs (a stopped child runs).
  bool running();

  // Sends `signal` to the child.
  void signal(int signal);
  // Reads until the child ends; kills it (SIGKILL) after `limit` and says so
  // in timed_out. Then reads what is left until the streams end or are
  // quiet, and the side channels until they are quiet.
  const Result& wait(milliseconds limit = milliseconds(20000));

  // Reads `side` along with the child's own streams until the child has ended.
  void watch(SideChannel& side);

  // What has come so far, and how the child ended once it has.
  const Result& result() const;
  const std::string& out() const { return result().out; }
  const std::string& err() const { return result().err; }
  const std::string& screen() const { return result().screen; }

  // The terminal: its master side, the test's slave descriptor, its settings
  // before the start and now, the file status flags of the shared open file
  // (F_GETFL of the held slave).
  int terminal_master() const;
  int held_slave() const;
  const struct termios& settings_before() const;
  struct termios terminal_settings() const;
  int held_terminal_flags() const;
  void resize(TerminalSize size);
  // Closes the master side: the terminal hangs up.
  void hang_up();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// True when the two settings agree in every flag and control character.
bool same_settings(const struct termios& a, const struct termios& b);

// Given: `bytes`.
// Returns: an unlinked temporary file holding them, positioned at its start;
//   the caller closes it.
int temporary_file(std::string_view bytes);

}  // namespace moontrack::harness
