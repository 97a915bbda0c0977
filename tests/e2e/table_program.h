// SPDX-License-Identifier: GPL-3.0-or-later
// The table program of the whole-program tests, whose printer device is the
// test printer path: run with a dialogue from a file, or on a terminal.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "support/child_process.h"
#include "support/text_lines.h"

namespace moontrack::e2e {

using harness::Child;
using harness::ChildSpec;
using harness::Result;
using harness::same_settings;
using harness::SideChannel;
using harness::split_lines;
using harness::Stream;
using std::chrono::milliseconds;

// The program's path in the build.
inline const std::string table_binary = MOONTRACK_E2E_BINARY;

// How long a dialogue may take before it is taken for hanging.
inline constexpr milliseconds dialogue_limit{60000};

// Given: `answers`, the operator's side of the dialogue.
// Returns: how the program ended with them as standard input (a file) and
//   its standard output and error in pipes; killed after `limit`.
// Notes: 1. With `printer`, the printer's side of its device is read while
//   the program runs and until it is quiet after the end.
Result run_dialogue(std::string_view answers, milliseconds limit = dialogue_limit,
                    SideChannel* printer = nullptr);

// Starts the program on a fresh 80x25 terminal the test holds, as the shell
// that started it would. Standard input or output can be given another
// stream instead (a file, a pipe); standard error stays on the terminal.
Child start_on_terminal(Stream input = Stream::terminal(), Stream output = Stream::terminal());

// Answers "Hit any key to return to system": waits for the prompt, then
// sends a key every 200 ms (keys that come during the prompt's pause are
// discarded) until the program ends. Returns how it ended.
const Result& answer_key_prompt(Child& program);

}  // namespace moontrack::e2e
