#pragma once

namespace moontrack {

// Runs the whole program on the process's standard input and output and
// returns the exit status (always 0).
int run_program();

}  // namespace moontrack
