// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace moontrack {

// Reads a whole file once its type and size have been checked, and offers the helpers that clean
// its lines. The helpers return views into the text they are given, so that text must outlive the
// result.
Result<std::string> read_text_file(const std::string& path, std::uintmax_t size_limit) {
  const auto refused = [&path](const std::string& why) {
    return Fault::usage(escaped(path) + ": cannot read: " + why);
  };
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Comes before the error test because a missing file can set the error code as well.
  if (status.type() == std::filesystem::file_type::not_found) return refused("no such file");
  if (error) return refused(error.message());
  if (!std::filesystem::is_regular_file(status)) return refused("not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return refused(error.message());
  // A file of exactly the limit is accepted.
  if (size > size_limit) return refused("larger than " + std::to_string(size_limit / 1024) + " KiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused(std::strerror(errno));
  std::ostringstream text;
  // An empty file makes this insertion set the fail state of text, not the bad state of in, so it
  // is returned as an empty string.
  text << in.rdbuf();
  if (in.bad()) return refused(std::strerror(errno));
  return text.str();
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view line) {
  while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && (is_blank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A '#' within a word stays: "AB#1" is kept whole, while "AB #1" becomes "AB " with its blank.
    if (line[i] == '#' && (i == 0 || is_blank(line[i - 1]) || line[i - 1] == ',')) return line.substr(0, i);
  }
  return line;
}

}  // namespace moontrack
