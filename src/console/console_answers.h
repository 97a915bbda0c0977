// SPDX-License-Identifier: GPL-3.0-or-later
// Answer lines from the console: typed into the editor on a terminal, read
// byte by byte when standard input is redirected.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "textio/ask_question.h"

namespace moontrack {

// ask_question on the console. At the end of input raises "Input past end of
// file" with the current line; Ctrl+C raises RunBreak.
std::vector<FieldValue> ask_question(Console& console, std::string_view prompt,
                                     std::initializer_list<FieldKind> kinds);

// Reads one answer line on a terminal with the answer editor, shown from
// the console's column on. Exposed for tests.
std::string edit_answer_line(Console& console);

// Reads one answer line from redirected input, bytes acting as keys.
// Exposed for tests.
std::string read_answer_bytes(Console& console);

}  // namespace moontrack
