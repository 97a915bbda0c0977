// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/config_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "live/live_options.h"

namespace moontrack {
namespace {

// Finds, loads and applies the configuration file. read_config_file checks the path and size,
// reads the whole file into memory and passes it to read_config_text, which cuts it into lines,
// strips comments and blanks, and applies each setting through the option table. The first refusal
// ends the work, and settings from earlier lines stay applied. Messages carry the file name and
// line number.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The line without its comment: a '#' at the start or after a blank and
// everything after it. A '#' inside a word (a device path such as
// /dev/serial/by-id/usb-#1) belongs to the value.
std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  }
  return line;
}

// The names that may stand in the file, for the refusal of another.
std::string file_names(const OptionTable<LiveSettings>& table) {
  std::string names;
  for (const OptionEntry<LiveSettings>& known : table) {
    // Options barred from the file are left out, so the message lists what would be accepted.
    if (!known.in_file) continue;
    names += names.empty() ? "" : ", ";
    names += known.name;
  }
  return names;
}

// The refusal of one line: "<file>:<line>: <text>".
Fault line_fault(std::string_view file_name, std::size_t line_no, const std::string& text) {
  return Fault::usage(std::string(file_name) + ":" + std::to_string(line_no) + ": " + text);
}

}  // namespace

std::string config_file_path(const char* xdg_config_home, const char* home) {
  // An absolute path starts with '/'; a relative or empty value falls through to the home folder.
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::string(xdg_config_home) + "/moontrack/live.conf";
  }
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/moontrack/live.conf";
  // An empty path makes read_config_file return without a refusal.
  return {};
}

std::optional<Fault> read_config_text(std::string_view text, std::string_view file_name, LiveSettings& s) {
  const OptionTable<LiveSettings>& table = live_options();
  std::size_t line_no = 0;
  while (!text.empty()) {
    // Counted before any line is skipped, so comments and blank lines keep the numbers in step
    // with the file.
    ++line_no;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline leaves text empty, which ends the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.find('\0') != std::string_view::npos) return line_fault(file_name, line_no, "not a line of text");
    // The comment goes first, so the blank before its '#' is trimmed too: "x = a #b" leaves "x =
    // a".
    line = trim(without_comment(line));
    if (line.empty() || line.front() == ';') continue;
    // The first '=' divides the line and later ones stay in the value: "x = a=b" gives the name x
    // and the value "a=b".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return line_fault(file_name, line_no, "'" + shown(line) + "' is not 'name = value'");
    }
    const std::string_view name = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    const OptionEntry<LiveSettings>* o = find_option(table, name);
    // A command-line-only option is refused here just as an unknown name is.
    if (o == nullptr || !o->in_file) {
      return line_fault(file_name, line_no, "unknown setting '" + shown(name) + "' (" + file_names(table) + ")");
    }
    const std::string option = o->name;
    if (value.empty()) return line_fault(file_name, line_no, option + ": no value");
    if (!o->takes_value()) {
      // "no" applies nothing, so whatever the settings already hold is kept; "yes" goes on to
      // apply().
      if (value == "no") continue;
      if (value != "yes") return line_fault(file_name, line_no, option + ": '" + shown(value) + "' is not yes or no");
    }
    if (!o->apply(s, value, Origin::file)) {
      return line_fault(file_name, line_no, option + ": '" + shown(value) + "' is not " + o->accepts);
    }
  }
  return std::nullopt;
}

std::optional<Fault> read_config_file(const std::string& path, LiveSettings& s) {
  if (path.empty()) return std::nullopt;
  // The path comes from the environment: shown with its control bytes escaped.
  const std::string path_shown = escaped(path);
  const auto refused = [&path_shown](const std::string& why) {
    return Fault::usage(path_shown + ": cannot read: " + why);
  };
  std::error_code error;
  // error can be set for a missing file as well, so the not_found type has to be tested before
  // error; otherwise having no configuration file would be refused.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // No file, or a path through something that is not a folder: nothing to read.
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (error) return refused(error.message());
  // Tested before opening, because opening a named pipe could block. status() follows symbolic
  // links, so a link to a regular file passes.
  if (!std::filesystem::is_regular_file(status)) return refused("not a regular file");
  constexpr std::uintmax_t size_limit = 64 * 1024;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return refused(error.message());
  // Exactly 65536 bytes still pass.
  if (size > size_limit) return refused("larger than 64 KiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused(std::strerror(errno));
  std::ostringstream text;
  // An empty file sets the fail bit on text, not on in, so it is read as empty text without a
  // refusal.
  text << in.rdbuf();
  if (in.bad()) return refused(std::strerror(errno));
  return read_config_text(text.str(), path_shown, s);
}

}  // namespace moontrack
