// SPDX-License-Identifier: GPL-3.0-or-later
// The test serial controller as the live program's rotator: started on its
// pseudo-terminal (with a link to it under a name of the test's choosing),
// and its log of what it received and sent, with times and positions, read
// back. The live program's tests start the controller through this alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace moontrack::e2e {

class ControllerOnPty {
 public:
  // Starts the controller with `args` and waits (at most 10 s) for its port.
  // `link_name`, when not empty, is the name of a symbolic link to the port
  // in a scratch folder of its own (a long /dev/serial/by-id name, say).
  explicit ControllerOnPty(std::vector<std::string> args, const std::string& link_name = "");
  // Ends it by SIGTERM (killed if it is still there 10 s later).
  ~ControllerOnPty();
  ControllerOnPty(const ControllerOnPty&) = delete;
  ControllerOnPty& operator=(const ControllerOnPty&) = delete;

  // The port's path (empty when the controller made none), and the link's.
  const std::string& path() const { return path_; }
  std::string link() const;
  const std::string& errors() const { return child_->err(); }
  void signal(int number) { child_->signal(number); }

  // One whole line of its log:
  //   1738721700.123 2025-02-05T02:15:00.123Z az=12.34 el=5.00 rx "W350 020"
  struct Entry {
    double posix_s = 0.0;
    std::string utc;             // the same time as the log gives it
    double az = 0.0, el = 0.0;   // the antenna at that moment (deg)
    std::string kind;            // "rx", "tx", "note"
    std::string bytes;           // as logged, escaped; a command without its CR ("W180 000", "S")
  };
  // The log so far, oldest first; a line still being written is left out.
  std::vector<Entry> log() const;
  // The commands received so far that begin with `start` ("W", "C2", "S";
  // empty: all of them), oldest first.
  std::vector<Entry> received(const std::string& start = "") const;

 private:
  std::filesystem::path scratch_;
  std::string link_name_;
  std::optional<harness::Child> child_;
  std::string path_;
};

}  // namespace moontrack::e2e
