// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "printer/spooler_job.h"

namespace moontrack {

namespace {

constexpr double points_per_inch = 72;
constexpr double hmm_per_inch = 2540;  // hundredths of a millimetre
constexpr int letter_width_hmm = 21590;
constexpr int letter_length_hmm = 27940;
constexpr double margin_points = 18;   // a quarter inch on every side
// A little more than the copy's 80 columns and 66 lines, so that the
// conversion's rounding down of the lines and columns that fit leaves
// exactly 80 and 66.
constexpr double columns_across = 80.25;
constexpr double lines_down = 66.25;
constexpr std::size_t longest_title = 255;  // octets of an IPP name

double usable_inches(int size_hmm) {
  const double points = size_hmm / hmm_per_inch * points_per_inch;
  return (points - 2 * margin_points) / points_per_inch;
}

}  // namespace

std::string text_job_options(int width_hmm, int length_hmm) {
  if (width_hmm <= 0 || length_hmm <= 0) {
    width_hmm = letter_width_hmm;
    length_hmm = letter_length_hmm;
  }
  char text[256];
  std::snprintf(text, sizeof text,
                "cpi=%.3f lpi=%.3f page-top=%.0f page-bottom=%.0f page-left=%.0f "
                "page-right=%.0f",
                columns_across / usable_inches(width_hmm), lines_down / usable_inches(length_hmm),
                margin_points, margin_points, margin_points, margin_points);
  return text;
}

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    shown.push_back(code >= 32 && code < 127 ? c : '?');
  }
  return shown;
}

std::string spooler_job_title(std::string_view station_name) {
  std::string title = "moontrack";
  if (station_name.empty()) return title;
  title += ": ";
  title += printable(station_name.substr(0, longest_title - title.size()));
  return title;
}

}  // namespace moontrack
