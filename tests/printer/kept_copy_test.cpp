// SPDX-License-Identifier: GPL-3.0-or-later
// The spare of a spooler job's copy: a private file in $TMPDIR (else /tmp,
// else the current folder) that holds the copy byte for byte when the job
// fails, and nothing when it succeeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "printer/kept_copy.h"

namespace moontrack {
namespace {

namespace fs = std::filesystem;

struct TmpdirScope {
  std::string folder;
  std::string before;
  bool had_before = false;
  TmpdirScope() {
    char name[] = "/tmp/moontrack-kept-XXXXXX";
    folder = mkdtemp(name);
    if (const char* t = std::getenv("TMPDIR")) {
      had_before = true;
      before = t;
    }
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TmpdirScope() {
    if (had_before) {
      setenv("TMPDIR", before.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    fs::remove_all(folder);
  }
  std::size_t files() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KeptCopy, a_failed_job_leaves_its_whole_copy_in_a_private_file) {
  const TmpdirScope tmp;
  KeptCopy copy;
  start_kept_copy(copy);
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i % 251));  // past one block
  for (const char c : bytes) add_to_kept_copy(copy, static_cast<unsigned char>(c));
  const std::string path = keep_copy(copy);
  ASSERT_EQ(path.rfind(tmp.folder + "/moontrack-copy-", 0), 0U) << path;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  EXPECT_TRUE(read_all(path) == bytes);
  EXPECT_EQ(copy.fd, -1);
}

TEST(KeptCopy, a_job_that_printed_leaves_nothing_behind) {
  const TmpdirScope tmp;
  KeptCopy copy;
  start_kept_copy(copy);
  add_to_kept_copy(copy, 'A');
  EXPECT_EQ(tmp.files(), 1U);
  discard_kept_copy(copy);
  EXPECT_EQ(tmp.files(), 0U);
  // A new job's spare replaces an old one that was never ended.
  start_kept_copy(copy);
  start_kept_copy(copy);
  EXPECT_EQ(tmp.files(), 1U);
  discard_kept_copy(copy);
  EXPECT_EQ(tmp.files(), 0U);
}

// $TMPDIR that cannot take a file: missing, a regular file, a path through a
// regular file (which stops root too) or a name too long for the system.
std::vector<std::pair<const char*, std::string>> unusable_folders(const std::string& scratch) {
  const std::string file = scratch + "/a-file";
  std::ofstream(file) << "x";
  return {
      {"missing", scratch + "/missing"},
      {"a regular file", file},
      {"inside a regular file", file + "/sub"},
      {"too long", scratch + "/" + std::string(5000, 'd')},
  };
}

TEST(KeptCopy, an_unusable_tmpdir_falls_back_to_tmp) {
  const TmpdirScope tmp;
  for (const auto& [what, folder] : unusable_folders(tmp.folder)) {
    SCOPED_TRACE(what);
    setenv("TMPDIR", folder.c_str(), 1);
    KeptCopy copy;
    start_kept_copy(copy);
    add_to_kept_copy(copy, 'A');
    std::string why;
    const std::string path = keep_copy(copy, why);
    EXPECT_EQ(path.rfind("/tmp/moontrack-copy-", 0), 0U) << path;
    EXPECT_EQ(why, "");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(read_all(path), "A");
    fs::remove(path);
  }
}

TEST(KeptCopy, the_folders_tried_are_tmpdir_then_tmp_then_the_current_folder) {
  const TmpdirScope tmp;
  const std::string here = fs::current_path();
  EXPECT_EQ(kept_copy_folders(), (std::vector<std::string>{tmp.folder, "/tmp", here}));
  setenv("TMPDIR", "relative/folder", 1);
  EXPECT_EQ(kept_copy_folders(), (std::vector<std::string>{"/tmp", here}));
  unsetenv("TMPDIR");
  EXPECT_EQ(kept_copy_folders(), (std::vector<std::string>{"/tmp", here}));
  // The first folder that takes a file is used.
  KeptCopy copy;
  start_kept_copy(copy, {tmp.folder + "/missing", tmp.folder});
  EXPECT_EQ(copy.path.rfind(tmp.folder + "/moontrack-copy-", 0), 0U) << copy.path;
  discard_kept_copy(copy);
}

TEST(KeptCopy, without_a_folder_to_write_the_job_goes_on_and_nothing_is_kept) {
  const TmpdirScope tmp;
  std::vector<std::string> folders;
  for (const auto& entry : unusable_folders(tmp.folder)) folders.push_back(entry.second);
  KeptCopy copy;
  start_kept_copy(copy, folders);
  add_to_kept_copy(copy, 'A');
  std::string why;
  EXPECT_EQ(keep_copy(copy, why), "");
  // Each folder with the system's reason.
  const std::string file = tmp.folder + "/a-file";
  EXPECT_EQ(why, "no folder takes a file (" + tmp.folder + "/missing: No such file or directory; " +
                     file + ": Not a directory; " + file + "/sub: Not a directory; " + folders[3] +
                     ": File name too long)");
}

}  // namespace
}  // namespace moontrack
