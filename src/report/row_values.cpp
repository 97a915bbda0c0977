// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/row_values.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "lunar/round_tenth_deg.h"
#include "report/fixed_width_row.h"
#include "report/report_texts.h"
#include "numeric/checked_arith.h"
#include "textio/print_line.h"

namespace moontrack {

// The negated test also sends NaN to no_units, and the bound keeps the cast within int32_t: 99999
// is converted, 100000 is not.
std::int32_t units_of_clock(float clock) {
  if (!(std::fabs(clock) < 1.0e5F)) return TemplateValue::no_units;
  return static_cast<std::int32_t>(clock);
}

namespace {

// The degrees are stored even when the tenths are not counted, because print_row then formats the
// float.
void put_angle(float radians, float& degrees, std::int32_t& tenths) {
  const TenthDegrees r = round_tenth_deg_counted(radians);
  degrees = r.degrees;
  tenths = r.counted ? r.tenths : TemplateValue::no_units;
}

}  // namespace

RowValues row_values(float hhmm, const MoonPosition& position, char mark) {
  RowValues values;
  // Rounding treats hhmm as a plain number, with no carry from minutes to hours: 1259.6 becomes
  // 1260, not 1300.
  values.clock = store(floor_of(static_cast<ext>(hhmm) + 0.5L));
  values.clock_units = units_of_clock(values.clock);
  put_angle(position.azimuth, values.azimuth_deg, values.azimuth_tenths);
  put_angle(position.elevation, values.elevation_deg, values.elevation_tenths);
  put_angle(position.gha, values.gha_deg, values.gha_tenths);
  put_angle(position.declination, values.declination_deg, values.declination_tenths);
  values.mark = mark;
  return values;
}

void print_row(TextStream& stream, const RowValues& values) {
  // One value outside its field sends the whole row to the template writer. An elevation of -12.3
  // is -123 tenths, below that field's least of -99, so it goes there.
  if (row_is_fixed_width(values)) {
    // A null result means no place was lent, so the row is built in a local array instead. Either
    // way the template text goes in first, since fill_fixed_width_row leaves the gaps between
    // fields untouched.
    if (char* place = claim_chars(stream, row_template.data(), row_width)) {
      fill_fixed_width_row(values, place);
    } else {
      char chars[row_width];
      std::memcpy(chars, row_template.data(), row_width);
      fill_fixed_width_row(values, chars);
      put_chars(stream, chars, row_width);
    }
    put_line_end(stream);
    return;
  }
  // Built once, on the first row that needs it, and reused after that.
  static const TemplateLayout layout = template_layout(row_template);
  print_template_line(stream, layout,
                      {tunits(values.clock, values.clock_units),
                       tunits(values.azimuth_deg, values.azimuth_tenths),
                       tunits(values.elevation_deg, values.elevation_tenths),
                       tunits(values.gha_deg, values.gha_tenths),
                       tunits(values.declination_deg, values.declination_tenths),
                       ttxt(std::string_view(&values.mark, 1))});
}

}  // namespace moontrack
