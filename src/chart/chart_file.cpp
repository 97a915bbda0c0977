// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_file.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "sys/descriptors.h"
#include "sys/files.h"

namespace moontrack::chart {
namespace {

namespace fs = std::filesystem;

// Writes bytes under a temporary name and renames that file over the target only after sync and
// close succeed. After a failure the remaining steps are skipped, apart from the close and the
// removal of the temporary file, and the first failure is the one reported.
std::string errno_text(int error) { return std::generic_category().message(error); }

// ".NAME.XXXXXX.part" beside `target`, with six random letters and digits.
fs::path temporary_beside(const fs::path& target, std::mt19937& random) {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // sizeof letters counts the closing zero byte, so the last index is 37 - 2 = 35, the digit 9.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
  std::string name = "." + target.filename().string() + ".";
  for (int i = 0; i < 6; ++i) name += letters[pick(random)];
  name += ".part";
  return target.parent_path() / name;
}

}  // namespace

std::optional<std::string> write_file_whole(const std::string& path, std::string_view bytes) {
  const fs::path target(path);
  std::error_code error;
  if (fs::is_directory(target, error)) return "is a folder";
  if (target.filename().empty()) return "names no file";

  std::mt19937 random(std::random_device{}());
  fs::path temporary;
  int fd = -1;
  // A name another writer holds is passed over: a few tries find a free one.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = temporary_beside(target, random);
    fd = sys::create_new_file(temporary.c_str());
    // Only a name already taken is worth another try; a different error would meet the next name
    // too.
    if (fd < 0 && errno != EEXIST) return errno_text(errno);
  }
  if (fd < 0) return errno_text(EEXIST);

  std::optional<std::string> failure;
  if (!sys::write_all(fd, bytes)) {
    failure = errno_text(errno);
  } else if (sys::sync_to_disk(fd) != 0) {
    failure = errno_text(errno);
  }
  // The descriptor is closed even after a failure, but a close error never replaces an earlier
  // reason.
  if (sys::close_descriptor(fd) != 0 && !failure) failure = errno_text(errno);
  if (!failure) {
    fs::rename(temporary, target, error);
    if (error) failure = error.message();
  }
  // failure already holds its own words, so error may be overwritten here.
  if (failure) fs::remove(temporary, error);
  return failure;
}

}  // namespace moontrack::chart
