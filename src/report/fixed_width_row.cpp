// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/fixed_width_row.h"

#include <cstdint>
#include <cstring>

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

// Writes a fitting value into its field, right to left: the decimal, the
// point, the whole digits ("0" for none), the sign, spaces up to the
// field's first place.
void put_field(char* row, const RowField& f, std::int32_t units) {
  const bool negative = units < 0;
  auto magnitude = static_cast<std::uint32_t>(negative ? -units : units);
  char* p = row + f.end;
  char* const first = p - f.positions - (f.decimals > 0 ? 1 + f.decimals : 0);
  if (f.decimals == 1) {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    *--p = '-';
  } else if (f.signed_field) {
    *--p = '+';
  }
  while (p > first) *--p = ' ';
}

}  // namespace

bool row_is_fixed_width(const RowValues& v) {
  // TemplateValue::no_units lies outside every field's range.
  return fits(clock_field, v.clock_units) && fits(azimuth_field, v.azimuth_tenths) &&
         fits(elevation_field, v.elevation_tenths) && fits(gha_field, v.gha_tenths) &&
         fits(declination_field, v.declination_tenths);
}

void write_fixed_width_row(const RowValues& v, char* out) {
  std::memcpy(out, row_template.data(), row_width);
  put_field(out, clock_field, v.clock_units);
  put_field(out, azimuth_field, v.azimuth_tenths);
  put_field(out, elevation_field, v.elevation_tenths);
  put_field(out, gha_field, v.gha_tenths);
  put_field(out, declination_field, v.declination_tenths);
  out[mark_place] = v.mark;
}

}  // namespace moontrack
