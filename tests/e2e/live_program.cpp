// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_program.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace moontrack::e2e {

using harness::Child;
using harness::Stream;

// Starts the live program as a child process with a configuration folder of the caller's choice.
// live_program() only builds the description, which a test can still extend, for example with a
// terminal; run_live() starts it, can stop it after a number of lines, and collects the result.
// scratch_folder() makes such folders, and one static object removes them at exit.
harness::ChildSpec live_program(std::vector<std::string> args, const std::string& config_home) {
  return harness::ChildSpec(live_binary)
      .with_arguments(std::move(args))
      .with_environment({"XDG_CONFIG_HOME=" + config_home})
      .input_from(Stream::null());
}

harness::Result run_live(std::vector<std::string> args, const std::string& config_home,
                         int stop_after, std::chrono::milliseconds limit) {
  Child live(live_program(std::move(args), config_home));
  const auto start = std::chrono::steady_clock::now();
  if (stop_after > 0) {
    const auto enough = [&] {
      return std::count(live.out().begin(), live.out().end(), '\n') >= stop_after;
    };
    if (live.read_until(enough, limit)) live.signal(SIGTERM);
  }
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Reading and waiting share one limit: after 2 s of a 30 s limit, 28 s are left. The floor of 1
  // ms keeps a spent limit from becoming zero or negative.
  return live.wait(std::max(limit - spent, std::chrono::milliseconds(1)));
}

namespace {

// The scratch folders made so far, removed when the tests end.
struct ScratchFolders {
  std::vector<std::string> paths;
  ~ScratchFolders() {
    for (const std::string& p : paths) {
      std::error_code ignored;
      std::filesystem::remove_all(p, ignored);
    }
  }
};

}  // namespace

std::string scratch_folder() {
  static ScratchFolders made;
  char dir[] = "/tmp/moontrack-live-XXXXXX";
  if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp");
  made.paths.emplace_back(dir);
  return dir;
}

}  // namespace moontrack::e2e
