// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/horizon_file.h"

#include <algorithm>

#include "base/number_text.h"
#include "live/text_file.h"

namespace moontrack {
namespace {

// The two fields of a point: apart by a comma (with blanks around it or
// not) or by blanks. Nothing when there are not exactly two.
std::optional<std::pair<std::string_view, std::string_view>> two_fields(std::string_view line) {
  // A comma takes precedence over blanks, so "135 , 12.5" is cut at the comma and the blanks
  // around it are trimmed off.
  std::size_t cut = line.find(',');
  std::size_t rest = cut;
  if (cut == std::string_view::npos) {
    // The caller has trimmed the line, so the first blank ends the first field; further blanks
    // before the second are trimmed below.
    cut = line.find_first_of(" \t");
    if (cut == std::string_view::npos) return std::nullopt;
  }
  rest = cut + 1;
  const std::string_view a = trim(line.substr(0, cut));
  const std::string_view b = trim(line.substr(rest));
  // A third field shows up as a blank or comma inside `b`: "1,2,3" leaves "2,3" there and is
  // refused.
  if (a.empty() || b.empty() || b.find_first_of(" \t,") != std::string_view::npos) return std::nullopt;
  return std::pair{a, b};
}

}  // namespace

Result<plan::HorizonProfile> read_horizon_text(std::string_view text, std::string_view file_name) {
  plan::HorizonProfile profile;
  std::size_t line_no = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so a refusal names the line as an editor
    // numbers it.
    ++line_no;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a line break empties the text and ends the loop; a final line break adds
    // no extra line.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const auto refused = [&](const std::string& why) {
      return Fault::usage(std::string(file_name) + ":" + std::to_string(line_no) + ": " + why);
    };
    // Tested before the comment is cut off, so a NUL inside a comment is refused as well.
    if (line.find('\0') != std::string_view::npos) return refused("not a line of text");
    line = trim(without_comment(line));
    if (line.empty()) continue;
    const auto f = two_fields(line);
    if (!f) return refused("'" + shown(line) + "' is not an azimuth and an elevation, e.g. 135 12.5");
    const auto az = number_of_text(f->first);
    if (!az || *az < 0.0 || *az > 360.0) {
      return refused("'" + shown(f->first) + "' is not an azimuth in degrees from 0 to 360");
    }
    const auto el = number_of_text(f->second);
    if (!el || *el < -5.0 || *el > 90.0) {
      return refused("'" + shown(f->second) + "' is not an elevation in degrees from -5 to 90");
    }
    // 360 is stored as 0 so that it sorts with the other points at north, ahead of a point at 10
    // degrees.
    profile.push_back({*az == 360.0 ? 0.0 : *az, *el});
  }
  // Stable because a plain sort could swap the two points of a wall's edge.
  std::stable_sort(profile.begin(), profile.end(),
                   [](const plan::HorizonPoint& a, const plan::HorizonPoint& b) { return a.az_deg < b.az_deg; });
  return profile;
}

Result<plan::HorizonProfile> read_horizon_file(const std::string& path) {
  constexpr std::uintmax_t size_limit = 1024 * 1024;
  const Result<std::string> text = read_text_file(path, size_limit);
  if (!text) return text.fault();
  // The path is escaped here because the reader puts the name into its refusals unchanged.
  return read_horizon_text(*text, escaped(path));
}

}  // namespace moontrack
