// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/row_values.h"

#include <string_view>

#include "lunar/round_tenth_deg.h"
#include "report/report_texts.h"
#include "numeric/checked_arith.h"
#include "textio/print_line.h"

namespace moontrack {

RowValues row_values(float hhmm, const MoonPosition& position, char mark) {
  RowValues values;
  values.clock = store(floor_of(static_cast<ext>(hhmm) + 0.5L));
  values.azimuth_deg = round_tenth_deg(position.azimuth);
  values.elevation_deg = round_tenth_deg(position.elevation);
  values.gha_deg = round_tenth_deg(position.gha);
  values.declination_deg = round_tenth_deg(position.declination);
  values.mark = mark;
  return values;
}

void print_row(TextStream& stream, const RowValues& values) {
  static const TemplateLayout layout = template_layout(row_template);
  print_template_line(stream, layout,
                      {tnum(values.clock), tnum(values.azimuth_deg), tnum(values.elevation_deg),
                       tnum(values.gha_deg), tnum(values.declination_deg),
                       ttxt(std::string_view(&values.mark, 1))});
}

}  // namespace moontrack
