// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/fixed_width_row.h"

#include <cstdint>

namespace moontrack {

namespace {

// One numeric field of the row template: where it ends, and its shape.
struct RowField {
  std::size_t end = 0;  // one past its last character
  int positions = 0;    // before the point, a leading "+" included
  int decimals = 0;     // 0 or 1
  bool signed_field = false;
};

// The n-th numeric field of the row template, found at compile time, so
// the writer cannot drift from the template.
constexpr RowField numeric_field(int n) {
  std::size_t i = 0;
  for (int seen = 0;; ++seen) {
    while (row_template[i] != '#' && row_template[i] != '+') ++i;
    RowField f;
    if (row_template[i] == '+') {
      f.signed_field = true;
      f.positions = 1;
      ++i;
    }
    while (i < row_width && row_template[i] == '#') ++f.positions, ++i;
    if (i + 1 < row_width && row_template[i] == '.' && row_template[i + 1] == '#') {
      ++i;
      while (i < row_width && row_template[i] == '#') ++f.decimals, ++i;
    }
    f.end = i;
    if (seen == n) return f;
  }
}

constexpr RowField clock_field = numeric_field(0);
constexpr RowField azimuth_field = numeric_field(1);
constexpr RowField elevation_field = numeric_field(2);
constexpr RowField gha_field = numeric_field(3);
constexpr RowField declination_field = numeric_field(4);
constexpr std::size_t mark_place = row_template.find('&');

static_assert(clock_field.decimals == 0 && !clock_field.signed_field);
static_assert(azimuth_field.decimals == 1 && elevation_field.decimals == 1 &&
              gha_field.decimals == 1 && declination_field.decimals == 1);
static_assert(declination_field.signed_field);
static_assert(mark_place != std::string_view::npos && mark_place > declination_field.end);

constexpr std::int32_t power_of_ten(int n) { return n == 0 ? 1 : 10 * power_of_ten(n - 1); }

// The units a field shows without overflowing: all its positions for the
// digits of a value without a sign, one fewer where a sign stands.
constexpr std::int32_t most_units(const RowField& f) {
  return power_of_ten(f.positions - (f.signed_field ? 1 : 0) + f.decimals) - 1;
}
constexpr std::int32_t least_units(const RowField& f) {
  return -(power_of_ten(f.positions - 1 + f.decimals) - 1);
}

constexpr bool fits(const RowField& f, std::int32_t units) {
  return units >= least_units(f) && units <= most_units(f);
}

// Writes a fitting value into its field. Every place is written whatever
// the value, without a loop or a branch on the number of digits (the
// elevation and the declination change theirs often within a day): each
// whole digit from its own quotient, a space where the value has no digit
// of that power (but "0" in the units place), then the sign just before
// the first digit shown.
template <RowField f>
void put_field(char* row, std::int32_t units) {
  static_assert(f.positions >= 2 && f.positions <= 4 && f.decimals <= 1);
  const bool negative = units < 0;
  auto magnitude = static_cast<std::uint32_t>(negative ? -units : units);
  char* const end = row + f.end;
  if constexpr (f.decimals == 1) {
    end[-1] = static_cast<char>('0' + magnitude % 10);
    end[-2] = '.';
    magnitude /= 10;
  }
  char* const units_place = end - 1 - (f.decimals == 1 ? 2 : 0);
  constexpr int digit_places = f.positions - (f.signed_field ? 1 : 0);
  std::uint32_t power = 1;
  int shown = 1;  // digits shown, the units digit always
  units_place[0] = static_cast<char>('0' + magnitude % 10);
  for (int i = 1; i < f.positions; ++i) {
    power *= 10;
    const bool has_digit = i < digit_places && magnitude >= power;
    units_place[-i] = has_digit ? static_cast<char>('0' + magnitude / power % 10) : ' ';
    shown += has_digit ? 1 : 0;
  }
  if (negative) {
    units_place[-shown] = '-';
  } else if constexpr (f.signed_field) {
    units_place[-shown] = '+';
  }
}

}  // namespace

bool row_is_fixed_width(const RowValues& v) {
  // TemplateValue::no_units lies outside every field's range.
  return fits(clock_field, v.clock_units) && fits(azimuth_field, v.azimuth_tenths) &&
         fits(elevation_field, v.elevation_tenths) && fits(gha_field, v.gha_tenths) &&
         fits(declination_field, v.declination_tenths);
}

void fill_fixed_width_row(const RowValues& v, char* out) {
  put_field<clock_field>(out, v.clock_units);
  put_field<azimuth_field>(out, v.azimuth_tenths);
  put_field<elevation_field>(out, v.elevation_tenths);
  put_field<gha_field>(out, v.gha_tenths);
  put_field<declination_field>(out, v.declination_tenths);
  out[mark_place] = v.mark;
}

}  // namespace moontrack
