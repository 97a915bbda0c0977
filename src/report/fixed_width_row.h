// SPDX-License-Identifier: GPL-3.0-or-later
// The table row written straight from its whole numbers of tenths: the
// row's five numeric fields have fixed places in the row template, so a row
// whose values all fit them is the template with its digits written over,
// at a place the stream's device lends from its own buffer where it can.
// The general template writer (print_template_line) stays the definition:
// a row that is not fixed width goes through it.
#pragma once

#include <cstddef>

#include "report/report_texts.h"
#include "report/row_values.h"

namespace moontrack {

inline constexpr std::size_t row_width = row_template.size();

// Given:   values  RowValues  a row's values with their counted units
// Returns:         bool       true when each of the five numbers is counted
//                             and fits its field: -999 to 9999 for the clock
//                             and for the azimuth and GHA tenths, -99 to 999
//                             tenths for the elevation, -999 to 999 for the
//                             declination (whose field always shows a sign)
bool row_is_fixed_width(const RowValues& values);

// Given:   values  RowValues  a row for which row_is_fixed_width holds
//          row     char*      a copy of row_template (row_width characters)
// Returns: nothing; the fields of row are written over with the values,
//          giving the same characters as print_template_line writes for
//          them (without the line end).
void fill_fixed_width_row(const RowValues& values, char* row);

}  // namespace moontrack
