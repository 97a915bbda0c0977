// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_program.h"

namespace moontrack::e2e {

Result run_dialogue(std::string_view answers, milliseconds limit, SideChannel* printer) {
  Child program(ChildSpec(table_binary).input_from(Stream::from_bytes(answers)));
  // Set before the wait, so that a full printer buffer does not hold up the run.
  if (printer != nullptr) program.watch(*printer);
  return program.wait(limit);
}

Child start_on_terminal(Stream input, Stream output) {
  return Child(ChildSpec(table_binary)
      .on_terminal()
      .input_from(std::move(input))
      .output_to(std::move(output)));
}

const Result& answer_key_prompt(Child& program) {
  // Without the prompt no key is sent, and the 1 ms limit avoids a second long wait.
  if (!program.read_until("Hit any key to return to system")) return program.wait(milliseconds(1));
  // 50 rounds of 200 ms: the keys stop after about 10 s even if none is taken.
  for (int tries = 0; tries < 50 && program.running(); ++tries) {
    program.drain(milliseconds(200));
    // The program may have ended during the drain.
    if (!program.running()) break;
    program.send("x");
  }
  return program.wait();
}

}  // namespace moontrack::e2e
