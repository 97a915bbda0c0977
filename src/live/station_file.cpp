// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/station_file.h"

#include "base/number_text.h"
#include "live/dx_station.h"
#include "live/text_file.h"

namespace moontrack {
namespace {

// A field without the double quotes a spreadsheet may put around it.
std::string_view unquoted(std::string_view f) {
  // The size test keeps a lone quote, which is both front and back, from making size() - 2 wrap
  // around.
  if (f.size() >= 2 && f.front() == '"' && f.back() == '"') return f.substr(1, f.size() - 2);
  return f;
}

// The fields of a line: a comma ends one (two commas in a row leave an
// empty field between them, as in a comma-separated list); within the text
// between commas, blanks part fields.
std::vector<std::string_view> fields_of(std::string_view line) {
  // The fields are views into the line, so its text must outlive them. "A,52.5 13.4,,x" gives
  // five: A, 52.5, 13.4, an empty one and x.
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t comma = line.find(',');
    const std::string_view part = trim(line.substr(0, comma));
    // An empty part still yields one field, so the result is never empty, which read_line needs
    // when it reads f[0].
    if (part.empty()) out.push_back(part);
    std::size_t i = 0;
    while (i < part.size()) {
      std::size_t end = i;
      while (end < part.size() && !is_blank(part[end])) ++end;
      out.push_back(unquoted(part.substr(i, end - i)));
      i = end;
      while (i < part.size() && is_blank(part[i])) ++i;
    }
    if (comma == std::string_view::npos) break;
    line = line.substr(comma + 1);
  }
  return out;
}

constexpr std::string_view min_el_key = "min-el=";

// One line's station, or why it is none.
struct LineRead {
  std::optional<plan::PlanStation> station;
  std::string why;
};

LineRead read_line(const std::vector<std::string_view>& f, double min_el_deg, double height_m) {
  // Needs at least one field, which fields_of provides even for an empty line.
  if (!is_call_sign(f[0])) return {std::nullopt, "'" + shown(f[0]) + "' is not a call sign"};
  if (f.size() < 2 || f[1].empty()) return {std::nullopt, "no locator or latitude,longitude after the call sign"};
  std::size_t next = 2;
  std::optional<DxPlace> place = parse_dx_place(f[1]);
  // Blanks or a comma may have split latitude from longitude, so when the first field alone is no
  // place, it is tried again joined to the second: "52.5" and "13.4" become "52.5,13.4". The
  // options then start at field 3 instead of 2.
  if (!place && f.size() > 2) {
    place = parse_dx_place(std::string(f[1]) + "," + std::string(f[2]));
    next = 3;
  }
  if (!place) {
    const std::string given = f.size() > 2 ? std::string(f[1]) + " " + std::string(f[2]) : std::string(f[1]);
    return {std::nullopt, "'" + shown(given) + "' is not a locator or latitude,longitude"};
  }
  plan::PlanStation s;
  s.call = std::string(f[0]);
  s.lat_deg = place->point.lat_deg;
  s.lon_deg = place->point.lon_deg;
  s.height_m = place->height_m.value_or(height_m);
  s.min_el_deg = min_el_deg;
  // Fields without the key are passed over, and with the key repeated the last value holds.
  for (std::size_t i = next; i < f.size(); ++i) {
    if (f[i].substr(0, min_el_key.size()) != min_el_key) continue;
    const std::string_view v = f[i].substr(min_el_key.size());
    const auto d = number_of_text(v);
    // A bad elevation refuses the whole station instead of falling back to the default; -5 and 90
    // themselves are accepted.
    if (!d || *d < -5.0 || *d > 90.0) {
      return {std::nullopt, "min-el: '" + shown(v) + "' is not an elevation in degrees from -5 to 90"};
    }
    s.min_el_deg = *d;
  }
  return {s, ""};
}

}  // namespace

StationList read_station_text(std::string_view text, std::string_view file_name, double min_el_deg,
                              double height_m) {
  StationList list;
  std::size_t line_no = 0;
  while (!text.empty()) {
    ++line_no;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The text moves on before any continue below, so a skipped line cannot stall the loop; a last
    // line without a newline leaves it empty.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Blank and comment lines are counted too, so the number matches the line in the file.
    const std::string where = std::string(file_name) + ":" + std::to_string(line_no);
    // Tested before the comment is cut, so a null byte inside a comment also skips the line.
    if (line.find('\0') != std::string_view::npos) {
      list.skipped.push_back(where + ": skipped: not a line of text");
      continue;
    }
    line = trim(without_comment(line));
    if (line.empty()) continue;
    LineRead r = read_line(fields_of(line), min_el_deg, height_m);
    if (!r.station) {
      list.skipped.push_back(where + ": skipped: " + r.why);
      continue;
    }
    // Set here because read_line is given neither the file name nor the line number.
    r.station->source = where;
    list.stations.push_back(std::move(*r.station));
  }
  return list;
}

Result<StationList> read_station_file(const std::string& path, double min_el_deg, double height_m) {
  constexpr std::uintmax_t size_limit = 4 * 1024 * 1024;
  const Result<std::string> text = read_text_file(path, size_limit);
  if (!text) return text.fault();
  return read_station_text(*text, escaped(path), min_el_deg, height_m);
}

}  // namespace moontrack
