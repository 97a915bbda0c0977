// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's option, configuration-file and locator parsers for
// arbitrary bytes. The first byte chooses the parser:
//   0: a command line, the rest split into arguments at NUL bytes;
//   1: the text of a configuration file;
//   2: a locator, a latitude, a longitude and a time (the same text).
//
// Properties:
//  - no crash, no hang;
//  - every refusal is one non-empty line of printable ASCII, so the program
//    writes it as the single line on standard error;
//  - a file refusal names the file and the line;
//  - a locator that is read gives a point within the square of the whole
//    Earth; a coordinate within its range; settings that resolve name a
//    station within range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "live/coordinates.h"
#include "live/iso_time.h"
#include "live/locator.h"
#include "live/command_line.h"
#include "live/config_file.h"
#include "live/live_settings.h"

namespace {

using moontrack::fuzz::require;
using moontrack::fuzz::shown;

void check_message(const std::string& m, std::string_view input) {
  require(!m.empty(), "a refusal says something", shown(input));
  for (const char ch : m) {
    require(ch >= ' ' && ch <= '~', "a refusal is one line of printable text",
            [&] { return shown(m) + "\nfrom " + shown(input); });
  }
}

void check_resolved(moontrack::LiveSettings& c, std::string_view input) {
  if (const auto e = moontrack::check_settings(c)) {
    require(e->kind == moontrack::FaultKind::usage, "a check across options refuses", shown(input));
    check_message(e->text, input);
    return;
  }
  require(std::abs(c.station.lat_deg) <= 90.0 && std::abs(c.station.lon_deg) <= 180.0,
          "a resolved station lies on the Earth", shown(input));
  require(c.freq_mhz > 0.0, "the frequency is positive", shown(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::vector<std::string> args;
      std::size_t from = 0;
      while (from <= rest.size()) {
        const std::size_t nul = std::min(rest.find('\0', from), rest.size());
        args.emplace_back(rest.substr(from, nul - from));
        from = nul + 1;
      }
      moontrack::LiveSettings s;
      if (const auto e = moontrack::read_command_line(args, s)) {
        check_message(e->text, rest);
      } else {
        check_resolved(s, rest);
      }
      break;
    }
    case 1: {
      moontrack::LiveSettings s;
      if (const auto e = moontrack::read_config_text(rest, "live.conf", s)) {
        check_message(e->text, rest);
        require(e->text.rfind("live.conf:", 0) == 0, "a file refusal names the file",
                shown(e->text));
      } else {
        check_resolved(s, rest);
      }
      break;
    }
    default: {
      if (const auto p = moontrack::parse_locator(rest)) {
        require(p->lat_deg > -90.0 && p->lat_deg < 90.0 && p->lon_deg > -180.0 &&
                    p->lon_deg < 180.0,
                "a locator's centre lies inside the grid", shown(rest));
      }
      if (const auto lat = moontrack::parse_coordinate(rest, moontrack::Axis::latitude)) {
        require(std::abs(*lat) <= 90.0, "a latitude within 90", shown(rest));
      }
      if (const auto lon = moontrack::parse_coordinate(rest, moontrack::Axis::longitude)) {
        require(std::abs(*lon) <= 180.0, "a longitude within 180", shown(rest));
      }
      if (const auto t = moontrack::parse_iso_time(rest)) {
        require(std::isfinite(*t), "a time is finite", shown(rest));
        const std::string back = moontrack::format_iso_time(*t);
        require(back.size() == 20, "a time writes back as ISO 8601", back);
      }
      break;
    }
  }
  return 0;
}
