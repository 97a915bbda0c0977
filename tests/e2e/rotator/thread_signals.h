// SPDX-License-Identifier: GPL-3.0-or-later
// Which threads of a running program could take a stop signal: read from
// /proc, for the tests that a signal never lands in the rotator's worker.
#pragma once

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace moontrack::e2e {

// The end signals blocked in every thread of the program but while its own
// thread waits (from /proc: SigBlk of each task), so that none can land in
// the rotator's worker in the middle of its Hamlib I/O.
inline std::vector<std::string> threads_taking_end_signals(int pid) {
  std::vector<std::string> open_to_them;
  const unsigned long long end_signals =
      (1ULL << (SIGINT - 1)) | (1ULL << (SIGQUIT - 1)) | (1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1));
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    if (task.path().filename() == std::to_string(pid)) continue;  // the program's own thread
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigBlk:", 0) != 0) continue;
      const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      if ((blocked & end_signals) != end_signals) open_to_them.push_back(task.path().filename());
    }
  }
  return open_to_them;
}

}  // namespace moontrack::e2e
