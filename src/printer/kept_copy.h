// SPDX-License-Identifier: GPL-3.0-or-later
// A spare of the copy a spooler job is sent, in a file of the user's own, so
// that a copy the scheduler did not take can still be printed by hand.
//
// The file is made with mkstemp (mode 0600, a name no one can foresee) in
// $TMPDIR, or /tmp when that is not set, as the job opens; it is removed
// once the scheduler has the job, and kept when the job fails.
#pragma once

#include <string>

namespace moontrack {

struct KeptCopy {
  int fd = -1;          // the open file, while a job is open; -1 without one
  std::string path;     // its name
  std::string pending;  // bytes not yet written to it
  bool complete = true; // every byte so far reached the file
};

// Starts a spare for a new job; without a file to write (no temporary
// folder, no space) the job goes on without one.
void start_kept_copy(KeptCopy& copy);

// Adds one byte of the job's document.
void add_to_kept_copy(KeptCopy& copy, unsigned char code);

// The job reached the scheduler: the spare goes.
void discard_kept_copy(KeptCopy& copy);

// The job did not: writes the rest and closes the file. Returns the file's
// name, or "" when no complete copy could be kept (the file is then removed).
std::string keep_copy(KeptCopy& copy);

// Removes the spare from a signal handler (async-signal-safe).
void discard_kept_copy_at_signal();

}  // namespace moontrack
