// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/rotator/controller_on_pty.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace moontrack::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string first_line(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

ControllerOnPty::ControllerOnPty(std::vector<std::string> args, const std::string& link_name)
    : link_name_(link_name) {
  std::string pattern = (fs::temp_directory_path() / "controller-on-pty-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) scratch_ = pattern;
  args.push_back("--path-file");
  args.push_back((scratch_ / "path").string());
  args.push_back("--log");
  args.push_back((scratch_ / "log").string());
  if (!link_name.empty()) {
    args.push_back("--link");
    args.push_back(link());
  }
  child_.emplace(harness::ChildSpec(MOONTRACK_SERIAL_CONTROLLER)
                     .with_arguments(std::move(args))
                     .input_from(harness::Stream::null()));
  // The file is written whole and renamed into place: once there, it holds the path.
  child_->read_until([this] { return fs::exists(scratch_ / "path"); }, 10s);
  if (fs::exists(scratch_ / "path")) path_ = first_line(scratch_ / "path");
}

ControllerOnPty::~ControllerOnPty() {
  child_.reset();  // killed if it still runs
  std::error_code ignored;
  fs::remove_all(scratch_, ignored);
}

std::string ControllerOnPty::link() const { return (scratch_ / link_name_).string(); }

std::vector<ControllerOnPty::Received> ControllerOnPty::received() const {
  // "<posix.mmm> <utc> az=<a> el=<e> rx \"<bytes>\"" for each command.
  std::vector<Received> commands;
  std::ifstream in(scratch_ / "log");
  for (std::string text; std::getline(in, text);) {
    std::istringstream line(text);
    std::string posix, utc, az, el, kind;
    if (!(line >> posix >> utc >> az >> el >> kind) || kind != "rx") continue;
    std::string rest;
    std::getline(line, rest);
    if (rest.size() < 3 || rest.rfind(" \"", 0) != 0 || rest.back() != '"') continue;
    commands.push_back({std::stod(posix), rest.substr(2, rest.size() - 3)});
  }
  return commands;
}

}  // namespace moontrack::e2e
