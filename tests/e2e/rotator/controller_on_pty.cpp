// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/rotator/controller_on_pty.h"

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace moontrack::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A file that is missing or empty gives an empty string, since the failed read leaves the line as
// it was.
std::string first_line(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The number after `prefix` in `word` ("az=12.34"); false unless the word is
// that prefix and a whole number.
bool number_after(const std::string& word, const char* prefix, double& value) {
  const std::string start(prefix);
  if (word.size() <= start.size() || word.compare(0, start.size(), start) != 0) return false;
  const char* text = word.c_str() + start.size();
  char* end = nullptr;
  value = std::strtod(text, &end);
  // At least one character must convert and nothing may follow: "az=12.34" gives 12.34, while
  // "az=12.3x" is refused, although value has been written by then.
  return end != text && *end == '\0';
}

}  // namespace

ControllerOnPty::ControllerOnPty(std::vector<std::string> args, const std::string& link_name)
    : link_name_(link_name) {
  std::string pattern = (fs::temp_directory_path() / "controller-on-pty-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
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

// The wait comes before the removal, so that the controller has ended when its folder goes. The
// error code keeps a failed removal from throwing out of the destructor.
ControllerOnPty::~ControllerOnPty() {
  if (child_->running()) child_->signal(SIGTERM);
  child_->wait(10s);
  std::error_code ignored;
  fs::remove_all(scratch_, ignored);
}

std::string ControllerOnPty::link() const { return (scratch_ / link_name_).string(); }

// Reads the file afresh on each call and skips any line that does not parse in full.
std::vector<ControllerOnPty::Entry> ControllerOnPty::log() const {
  std::vector<Entry> entries;
  std::ifstream in(scratch_ / "log");
  for (std::string text; std::getline(in, text);) {
    std::istringstream line(text);
    Entry e;
    std::string az, el, rest;
    if (!(line >> e.posix_s >> e.utc >> az >> el >> e.kind)) continue;
    if (!number_after(az, "az=", e.az) || !number_after(el, "el=", e.el)) continue;
    std::getline(line, rest);
    // The rest still has the blank before its opening quote. Three characters are the least: in a
    // rest of just a blank and one quote, that quote would pass as both opening and closing.
    if (rest.size() < 3 || rest.rfind(" \"", 0) != 0 || rest.back() != '"') continue;
    // Drops the blank and both quotes: for "S" in quotes the rest is 4 long, so 1 character is
    // taken from position 2.
    e.bytes = rest.substr(2, rest.size() - 3);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<ControllerOnPty::Entry> ControllerOnPty::received(const std::string& start) const {
  std::vector<Entry> commands;
  for (auto& e : log()) {
    // The entries belong to this call's own copy of the log, so they can be moved out.
    if (e.kind == "rx" && e.bytes.rfind(start, 0) == 0) commands.push_back(std::move(e));
  }
  return commands;
}

}  // namespace moontrack::e2e
