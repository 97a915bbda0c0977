// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/plan_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/plan_chart.h"
#include "live/live_clock.h"
#include "live/plan_request.h"
#include "live/plan_text.h"
#include "plan/plan_windows.h"
#include "sys/descriptors.h"

namespace moontrack {

// Makes the request, computes the plan and writes it to standard output, then draws the chart if
// one is asked for. Messages go to standard error, which keeps the plan's own output fit for a
// pipe.
int run_plan(const LiveSettings& settings, const char* program_name) {
  const auto say = [program_name](const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program_name, text.c_str());
  };
  const double from_s = settings.at ? *settings.at : clock_now(start_clock(std::nullopt));
  const Result<PlanInput> input = make_plan_request(settings, from_s);
  if (!input) {
    say(input.fault().text);
    return 2;
  }
  for (const std::string& s : input->skipped) say(s);
  const plan::Plan plan = plan::plan_windows(input->request);
  const std::string text = sys::is_terminal(sys::standard_output) ? plan_table(plan) : plan_lines(plan);
  int status = 0;
  // The flush matters because fwrite may only fill the buffer: a full disk can show first here,
  // while the status can still tell of it.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0 ||
      std::ferror(stdout) != 0) {
    say(std::string("cannot write standard output: ") + std::strerror(errno));
    status = 1;
  } else if (!settings.plan.chart_file.empty()) {
    // Reached only after the text went out, so a chart that fails leaves the plan written.
    if (const auto fault = chart::write_plan_chart(plan, settings.plan.chart_file)) {
      say(fault->text);
      status = 1;
    }
  }
  for (const std::string& s : input->counts) say(s);
  return status;
}

}  // namespace moontrack
