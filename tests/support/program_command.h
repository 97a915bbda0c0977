// SPDX-License-Identifier: GPL-3.0-or-later
// The command that starts a program of this build. In a cross build the
// tests themselves run under the emulator, and an exec of a target program
// from them would fail: the emulator goes in front.
#pragma once

#include <string>
#include <vector>

namespace moontrack::harness {

// Given: `binary`, the path of a program built by this build.
// Returns: the words of the command that runs it: the binary alone, or the
//   emulator's command (with its options) followed by the binary.
std::vector<std::string> program_command(const std::string& binary);

}  // namespace moontrack::harness
