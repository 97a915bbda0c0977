// SPDX-License-Identifier: GPL-3.0-or-later
// A chart file is written whole or not at all: it replaces what was there
// only once it is complete, and a failed write leaves neither a part nor a
// temporary file behind. (The tests run as root in CI, so the failures are
// made with paths, not with permissions.)
#include <gtest/gtest.h>

#include "chart/chart_file.h"
#include "chart/scratch_folder.h"

namespace moontrack::chart {
namespace {

using fixture::ScratchFolder;
using fixture::content_of;
using fixture::names_in;
using fixture::put;

TEST(ChartFile, writes_the_bytes_and_replaces_an_existing_file_leaving_nothing_else) {
  ScratchFolder folder;
  const std::string path = folder / "plan.svg";
  const std::string bytes("<svg>\0\xff</svg>", 13);
  EXPECT_EQ(write_file_whole(path, bytes), std::nullopt);
  EXPECT_EQ(content_of(path), bytes);
  put(folder / "other", "x");
  EXPECT_EQ(write_file_whole(path, "second"), std::nullopt);
  EXPECT_EQ(content_of(path), "second");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"plan.svg", "other"}));
}

TEST(ChartFile, a_failed_write_leaves_no_file_no_temporary_and_the_old_file_as_it_was) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "charts");
  put(folder / "charts/inside", "kept");
  // A name that fits, for which the temporary name beside it (13 more
  // characters) is too long for the file system.
  const std::string long_name = std::string(240, 'c') + ".png";
  put(folder / long_name, "the old chart");

  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder that does not exist", folder / "missing/plan.png", "No such file or directory"},
      {"the name of a folder", folder / "charts", "is a folder"},
      {"no temporary name fits beside it", folder / long_name, "File name too long"},
  };
  const std::set<std::string> before = names_in(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> reason = write_file_whole(c.path, "new chart");
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(*reason, c.reason);
    EXPECT_EQ(names_in(folder.path()), before);
  }
  EXPECT_EQ(names_in(folder.path() / "charts"), std::set<std::string>{"inside"});
  EXPECT_EQ(content_of(folder / long_name), "the old chart");
}

}  // namespace
}  // namespace moontrack::chart
