// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/plan_windows.h"

namespace moontrack::plan {

Plan plan_windows(const PlanRequest& request) {
  Plan p;
  p.request = request;
  for (const PlanStation& s : request.dx) p.dx.push_back(DxPlan{s, {}});
  return p;
}

}  // namespace moontrack::plan
