// SPDX-License-Identifier: GPL-3.0-or-later
// The test serial controller as the live program's rotator: started on its
// pseudo-terminal (with a link to it under a name of the test's choosing),
// and its log of what it received, with times, read back.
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
  ~ControllerOnPty();
  ControllerOnPty(const ControllerOnPty&) = delete;
  ControllerOnPty& operator=(const ControllerOnPty&) = delete;

  // The port's path (empty when the controller made none), and the link's.
  const std::string& path() const { return path_; }
  std::string link() const;
  const std::string& errors() const { return child_->err(); }
  void signal(int number) { child_->signal(number); }

  struct Received {
    double posix_s;
    std::string bytes;  // one command without its CR ("W180 000", "S")
  };
  // The commands received so far, oldest first.
  std::vector<Received> received() const;

 private:
  std::filesystem::path scratch_;
  std::string link_name_;
  std::optional<harness::Child> child_;
  std::string path_;
};

}  // namespace moontrack::e2e
