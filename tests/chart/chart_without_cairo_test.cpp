// SPDX-License-Identifier: GPL-3.0-or-later
// The chart where cairo cannot be loaded: plan_chart.cpp built to load a
// library of a name no system has (tests/chart/CMakeLists.txt), so the first
// chart finds no cairo. The chart is refused in one line, as a device's
// fault (status 1 from the plan), and no file is left, whatever the format.
#include <gtest/gtest.h>

#include <string>

#include "chart/plan_chart.h"
#include "chart/sample_plan.h"
#include "chart/scratch_folder.h"

namespace moontrack::chart {
namespace {

TEST(ChartWithoutCairo, is_refused_in_one_line_and_leaves_no_file) {
  const fixture::ScratchFolder folder;
  for (const char* name : {"plan.png", "plan.svg"}) {
    SCOPED_TRACE(name);
    const std::string path = folder / name;
    const std::optional<Fault> fault = write_plan_chart(fixture::sample_plan(), path);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->kind, FaultKind::device);
    const std::string start = "--chart " + path +
                              ": cannot load cairo: libmoontrack-no-such-cairo.so.2: cannot open shared object file";
    EXPECT_EQ(fault->text.substr(0, start.size()), start);
    EXPECT_EQ(fault->text.find('\n'), std::string::npos);
    EXPECT_TRUE(fixture::names_in(folder.path()).empty());
  }
}

}  // namespace
}  // namespace moontrack::chart
