// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program_command.h"

namespace moontrack::harness {

std::vector<std::string> program_command(const std::string& binary) {
  std::vector<std::string> words;
#ifdef MOONTRACK_TEST_EMULATOR
  // The emulator's words, joined with '|' by the build.
  const std::string command = MOONTRACK_TEST_EMULATOR;
  for (std::size_t from = 0;;) {
    const std::size_t at = command.find('|', from);
    words.push_back(command.substr(from, at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
#endif
  words.push_back(binary);
  return words;
}

}  // namespace moontrack::harness
