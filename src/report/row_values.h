// SPDX-License-Identifier: GPL-3.0-or-later
// The six values of one table row, shared by the console and the printer.
#pragma once

#include <cstdint>

#include "lunar/moon_position.h"
#include "textio/print_line.h"
#include "textio/text_stream.h"

namespace moontrack {

struct RowValues {
  float clock = 0.0F;            // floor(hhmm + 0.5): the clock time as a whole number
  float azimuth_deg = 0.0F;      // degrees to one decimal
  float elevation_deg = 0.0F;    // degrees to one decimal
  float gha_deg = 0.0F;          // degrees to one decimal
  float declination_deg = 0.0F;  // degrees to one decimal, printed with its sign
  char mark = ' ';               // window mark: 'U', 'W', 'J' or ' '
  // The same five numbers as whole numbers, the clock in units and the
  // angles in tenths of a degree, for the row writer's integer fields;
  // TemplateValue::no_units where a value is too large for them (the float
  // is then formatted).
  std::int32_t clock_units = TemplateValue::no_units;
  std::int32_t azimuth_tenths = TemplateValue::no_units;
  std::int32_t elevation_tenths = TemplateValue::no_units;
  std::int32_t gha_tenths = TemplateValue::no_units;
  std::int32_t declination_tenths = TemplateValue::no_units;
};

// The clock value of a row as a whole number, or TemplateValue::no_units
// beyond 10^5 (it is a whole float already).
std::int32_t units_of_clock(float clock);

// The values a row shows for one selected instant.
//
// Given:   hhmm      float         clock time, hours x 100 + minutes
//          position  MoonPosition  the instant's position, radians
//          mark      char          window mark
// Returns:           RowValues     the clock rounded half up to a whole
//                                  number; the four angles in degrees
//                                  rounded to a tenth
// Notes:
//  1. Each value is evaluated in extended precision and stored once as float.
//  2. Overflow only for a clock beyond the float range, which no clock reaches.
RowValues row_values(float hhmm, const MoonPosition& position, char mark);

// Writes row_template filled with the values, and a line end.
void print_row(TextStream& stream, const RowValues& values);

}  // namespace moontrack
