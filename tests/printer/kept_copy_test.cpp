// SPDX-License-Identifier: GPL-3.0-or-later
// The spare of a spooler job's copy: a private file in $TMPDIR that holds the
// copy byte for byte when the job fails, and nothing when it succeeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(KeptCopy, without_a_folder_to_write_the_job_goes_on_and_nothing_is_kept) {
  const TmpdirScope tmp;
  setenv("TMPDIR", (tmp.folder + "/missing").c_str(), 1);
  KeptCopy copy;
  start_kept_copy(copy);
  add_to_kept_copy(copy, 'A');
  EXPECT_EQ(keep_copy(copy), "");
}

}  // namespace
}  // namespace moontrack
