// SPDX-License-Identifier: GPL-3.0-or-later
// A spare of the copy a spooler job is sent, in a file of the user's own, so
// that a copy the scheduler did not take can still be printed by hand.
//
// The file is made with mkostemp (mode 0600, O_EXCL, a name no one can
// foresee) as the job opens: in $TMPDIR, else in /tmp, else in the current
// folder, the first of them where a file can be made. It is removed once the
// scheduler has the job, and kept when the job fails.
#pragma once

#include <string>
#include <vector>

namespace moontrack {

struct KeptCopy {
  int fd = -1;          // the open file, while a job is open; -1 without one
  std::string path;     // its name
  std::string pending;  // bytes not yet written to it
  bool complete = true; // every byte so far reached the file
  std::string failure;  // why there is no complete copy, for a note; "" while there is
};

// The folders a spare is tried in, in order: $TMPDIR when it is an absolute
// path, /tmp, and the current folder (its absolute path when known, else ".").
std::vector<std::string> kept_copy_folders();

// Starts a spare for a new job in the first of kept_copy_folders() (or of
// `folders`) where a file can be made; without any (none exists, none can be
// written, a name too long, no space) the job goes on without one, and
// copy.failure says why for each folder.
void start_kept_copy(KeptCopy& copy);
void start_kept_copy(KeptCopy& copy, const std::vector<std::string>& folders);

// Adds one byte of the job's document.
void add_to_kept_copy(KeptCopy& copy, unsigned char code);

// The job reached the scheduler: the spare goes.
void discard_kept_copy(KeptCopy& copy);

// The job did not: writes the rest and closes the file. Returns the file's
// name, or "" when no complete copy could be kept (the file is then removed
// and `why` says what failed).
std::string keep_copy(KeptCopy& copy, std::string& why);
std::string keep_copy(KeptCopy& copy);

// Removes the spare from a signal handler (async-signal-safe).
void discard_kept_copy_at_signal();

}  // namespace moontrack
