// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the program run as a child with its standard streams wired as a
// test needs them: input from a file or a pipe the test writes, output into a
// pipe, to a given descriptor or closed, standard error into a pipe, and
// settings added to its environment.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace moontrack::e2e {

inline constexpr int output_pipe = -2;   // standard output into a pipe the test reads
inline constexpr int output_closed = -1; // standard output not open at all
inline constexpr int input_pipe = -1;    // standard input from a pipe the test writes

struct Child {
  int pid = -1;
  int input = -1;      // write end of the input pipe, with input_pipe
  int output = -1;     // read end of the output pipe, with output_pipe
  int error = -1;      // read end of the standard error pipe
  std::string out;     // standard output read so far
  std::string err;     // standard error read so far
  bool exited = false;
  int exit_status = -1;  // exit status, or -1 when it did not exit normally
  int term_signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
};

// Starts `binary` with standard input `in_fd` (a descriptor, or input_pipe)
// and standard output `out_fd` (a descriptor, output_pipe or output_closed);
// `environment` holds NAME=VALUE settings added to the test's own, and
// `arguments` the command-line arguments.
Child start_child(const std::string& binary, int in_fd, int out_fd,
                  const std::vector<std::string>& environment = {},
                  const std::vector<std::string>& arguments = {});

// Writes bytes to the child's input pipe (ignores a child that has gone).
void send_input(Child& child, std::string_view bytes);

// Reads output and error until `text` has appeared in the output (true), the
// output ends or `limit` passes (false).
bool read_until(Child& child, std::string_view text, std::chrono::milliseconds limit);

// Closes the test's ends of the input and output pipes.
void close_input(Child& child);
void close_output(Child& child);

// Reads what comes for up to `wait`; true once the child has ended. Never
// kills it.
bool child_ended(Child& child, std::chrono::milliseconds wait);

// Reads what comes until the child ends; kills it after `limit`.
void wait_child(Child& child, std::chrono::milliseconds limit);

}  // namespace moontrack::e2e
