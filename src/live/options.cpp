// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/options.h"

#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "live/coordinates.h"
#include "live/iso_time.h"
#include "rotator/rotator_options.h"

namespace moontrack {
namespace {

// A plain decimal number ("12", "-3.5", "1e3" refused: no exponent, so a
// value reads as the operator wrote it).
std::optional<double> decimal(std::string_view s) {
  // The sign is taken off first and put back at the end: "-3.5" is read as "3.5" and negated. The
  // last line looks at s.front(), so it relies on unsigned_decimal having refused an empty text.
  std::string_view body = s;
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) body.remove_prefix(1);
  const std::optional<double> v = unsigned_decimal(body);
  if (!v) return std::nullopt;
  return s.front() == '-' ? -*v : *v;
}

// A station field set from `origin`: a field from the other source gives
// way to the whole group.
void claim_station(LiveSettings& s, Origin origin) {
  // Fields from the same source add up, which is how --lat and then --lon form one station. The
  // first field from the other source clears the group, so a latitude from the file is never
  // paired with a longitude from the command line. Whichever source is applied last wins, so the
  // file has to be read before the command line for the latter to override it.
  if (s.station_origin == origin) return;
  s.station_origin = origin;
  s.locator_point.reset();
  s.locator_text.clear();
  s.lat_deg.reset();
  s.lat_text.clear();
  s.lon_deg.reset();
  s.lon_text.clear();
}

// Like the other setters, returns an empty string on success and otherwise a phrase that completes
// "'value' is not ..." in the caller's message. The value is parsed before claim_station runs, so
// a refused one leaves the station as it was.
std::string set_locator(LiveSettings& s, std::string_view v, Origin o) {
  const auto p = parse_locator(v);
  if (!p) return "a Maidenhead locator of 4, 6, 8 or 10 characters, e.g. JO62 or JO62qm";
  claim_station(s, o);
  s.locator_point = p;
  s.locator_text = std::string(v);
  // Within one source the later form wins: a locator drops coordinates given before it. The texts
  // may stay behind, because resolve_settings reads them only along with their values.
  s.lat_deg.reset();
  s.lon_deg.reset();
  return {};
}

constexpr const char* lat_accepts =
    "a latitude within 90 degrees: decimal degrees or D:M:S, with N/S or a sign, e.g. 52.5 or 52:30N";
constexpr const char* lon_accepts =
    "a longitude within 180 degrees, east positive: decimal degrees or D:M:S, with E/W or a sign, "
    "e.g. -1.5 or 1:30W";

std::string set_lat(LiveSettings& s, std::string_view v, Origin o) {
  const auto d = parse_coordinate(v, Axis::latitude);
  if (!d) return lat_accepts;
  claim_station(s, o);
  s.lat_deg = d;
  s.lat_text = std::string(v);
  // A latitude drops an earlier locator even before a longitude is known. "--locator JO62 --lat
  // 52.5" therefore ends in resolve_settings asking for --lon.
  s.locator_point.reset();
  return {};
}

std::string set_lon(LiveSettings& s, std::string_view v, Origin o) {
  const auto d = parse_coordinate(v, Axis::longitude);
  if (!d) return lon_accepts;
  claim_station(s, o);
  s.lon_deg = d;
  s.lon_text = std::string(v);
  // The same rule as for the latitude; the two coordinates may come in either order.
  s.locator_point.reset();
  return {};
}

std::string set_height(LiveSettings& s, std::string_view v, Origin) {
  const auto d = decimal(v);
  // Both limits are accepted. The test of d comes first, so an unreadable number is never
  // dereferenced.
  if (!d || *d < -500.0 || *d > 10000.0) return "a height in metres from -500 to 10000";
  s.height_m = *d;
  return {};
}

std::string set_dx(LiveSettings& s, std::string_view v, Origin) {
  static constexpr const char* accepts =
      "a locator (e.g. JO62qm) or latitude,longitude (east positive, e.g. 52.5,-1.5)";
  // The two forms cannot be confused: a comma is in no locator alphabet, so a text with one fails
  // parse_locator and falls through to the coordinates.
  if (const auto p = parse_locator(v)) {
    s.dx = p;
  } else {
    // The first comma separates the two, so coordinates need a decimal point: "52,5,13,4" would be
    // cut after "52".
    const std::size_t comma = v.find(',');
    if (comma == std::string_view::npos) return accepts;
    const auto lat = parse_coordinate(v.substr(0, comma), Axis::latitude);
    const auto lon = parse_coordinate(v.substr(comma + 1), Axis::longitude);
    if (!lat || !lon) return accepts;
    s.dx = GeoPoint{*lat, *lon};
  }
  s.dx_text = std::string(v);
  return {};
}

std::string set_freq(LiveSettings& s, std::string_view v, Origin) {
  const auto d = decimal(v);
  // Zero is refused here, unlike in the ranges with inclusive limits; 1.0e6 MHz itself is still
  // accepted.
  if (!d || !(*d > 0.0) || *d > 1.0e6) return "a positive frequency in MHz, e.g. 1296.1";
  s.freq_mhz = *d;
  return {};
}

std::string set_min_el(LiveSettings& s, std::string_view v, Origin) {
  const auto d = decimal(v);
  if (!d || *d < -5.0 || *d > 90.0) return "an elevation in degrees from -5 to 90";
  s.min_el_deg = *d;
  return {};
}

std::string set_dut1(LiveSettings& s, std::string_view v, Origin) {
  const auto d = decimal(v);
  if (!d || std::abs(*d) > 1.0) return "UT1-UTC in seconds, from -1 to 1";
  s.dut1_s = *d;
  return {};
}

std::string set_every(LiveSettings& s, std::string_view v, Origin) {
  const auto d = decimal(v);
  if (!d || *d < 0.1 || *d > 86400.0) return "an interval in seconds from 0.1 to 86400";
  s.every_s = *d;
  return {};
}

std::string set_at(LiveSettings& s, std::string_view v, Origin) {
  const auto t = parse_iso_time(v);
  if (!t) return "a UTC time in ISO 8601 from 1900 to 2100, e.g. 2025-03-14T21:30:00Z";
  s.at = t;
  return {};
}

std::string set_speed(LiveSettings& s, std::string_view v, Origin) {
  const auto d = decimal(v);
  if (!d || !(*d > 0.0) || *d > 100000.0) return "a rate above 0 and at most 100000, e.g. 60";
  s.speed = *d;
  return {};
}

// The rotator's options, read by its own layer.
std::string set_rotator_option(LiveSettings& s, std::string_view name, std::string_view v) {
  if (const auto accepts = rotator::apply_rotator_option(name, v, s.rotator, s.pointing)) return *accepts;
  // Set only once the value has been accepted. Other rotator options do not set it, so --park or
  // --step alone leaves the resolved configuration without a rotator.
  if (name == "rotator") s.rotator_given = true;
  return {};
}

// The option's name is a template argument, so that every rotator option gets a plain function of
// the same signature as the other setters, though they all end in one shared reader.
template <const char* name>
std::string set_rotator(LiveSettings& s, std::string_view v, Origin) {
  return set_rotator_option(s, name, v);
}

// A string literal cannot be a template argument, hence these named arrays. Each must spell the
// name used in option_table, since this text, not the table's, is what reaches
// apply_rotator_option.
constexpr char opt_rotator[] = "rotator";
constexpr char opt_rotator_conf[] = "rotator-conf";
constexpr char opt_offset[] = "offset";
constexpr char opt_step[] = "step";
constexpr char opt_move_seconds[] = "move-seconds";
constexpr char opt_az_range[] = "az-range";
constexpr char opt_el_range[] = "el-range";
constexpr char opt_park[] = "park";
constexpr char opt_park_on_exit[] = "park-on-exit";
constexpr char opt_stall[] = "stall";

// Switches ignore the value: on the command line it is empty, and in a file only "yes" gets as far
// as a setter.
std::string set_once(LiveSettings& s, std::string_view, Origin) {
  s.once = true;
  return {};
}

std::string set_help(LiveSettings& s, std::string_view, Origin) {
  s.help = true;
  return {};
}

std::string set_version(LiveSettings& s, std::string_view, Origin) {
  s.version = true;
  return {};
}

// Matches whole names only, whereas getopt_long also accepts unique abbreviations. The pointer
// stays valid because the table is static; null means no such option.
const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& o : option_table()) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// A carriage return is dropped at the end only, so files with CRLF line ends read like the others.
// Blank text becomes empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Text from outside shown in a message: printable ASCII kept, anything else
// as '?', and cut short, so a message stays one line.
std::string shown(std::string_view s) {
  std::string out;
  for (const char ch : s.substr(0, 60)) {
    out.push_back(ch >= ' ' && ch <= '~' ? ch : '?');
  }
  if (s.size() > 60) out += "...";
  return out;
}

}  // namespace

// The one list behind the command line, the file and the help. The first flag says whether the
// option takes a value, the second whether the file may set it. The vector is built on the first
// call and not changed afterwards; read_command_line relies on that, as it uses positions in it as
// option codes.
const std::vector<OptionSpec>& option_table() {
  static const std::vector<OptionSpec> table = {
      {"locator", true, true, "LOC", "station's Maidenhead locator (4-10 characters)", set_locator},
      {"lat", true, true, "DEG", "station's latitude, north positive (52.5, 52:30N)", set_lat},
      {"lon", true, true, "DEG", "station's longitude, EAST positive (-1.5, 1:30W)", set_lon},
      {"height", true, true, "M", "station's height above the WGS84 ellipsoid, metres", set_height},
      {"dx", true, true, "LOC|LAT,LON", "the DX station: a locator or lat,lon", set_dx},
      {"freq", true, true, "MHZ", "operating frequency in MHz (default 1296)", set_freq},
      {"min-el", true, true, "DEG", "minimum elevation at both ends (default 0)", set_min_el},
      {"dut1", true, true, "SECONDS", "UT1-UTC (default 0)", set_dut1},
      {"every", true, true, "SECONDS", "update interval (default 1)", set_every},
      {"at", true, false, "TIME", "start from this UTC time (ISO 8601) instead of now", set_at},
      {"speed", true, false, "N", "run the clock N times as fast (rehearse a pass)", set_speed},
      {"once", false, false, nullptr, "one comma-separated line, then exit", set_once},
      {"rotator", true, true, "MODEL[,DEV]", "point Hamlib rotator MODEL (rotctl -l) on DEV:\n"
                          "a serial port, or HOST:PORT of rotctld (model 2)",
       set_rotator<opt_rotator>},
      {"rotator-conf", true, true, "KEY=VAL,...", "Hamlib settings, e.g. serial_speed=9600",
       set_rotator<opt_rotator_conf>},
      {"offset", true, true, "AZ,EL", "pointing correction added to the Moon (default 0,0)", set_rotator<opt_offset>},
      {"step", true, true, "DEG", "command only when an axis moved more (default 1)", set_rotator<opt_step>},
      {"move-seconds", true, true, "A-B", "move only in these seconds of each UTC minute",
       set_rotator<opt_move_seconds>},
      {"az-range", true, true, "MIN,MAX", "narrow the rotator's azimuth range, e.g. 0,450", set_rotator<opt_az_range>},
      {"el-range", true, true, "MIN,MAX", "narrow the rotator's elevation range", set_rotator<opt_el_range>},
      {"park", true, true, "AZ,EL", "go here while the Moon is below --min-el", set_rotator<opt_park>},
      {"park-on-exit", false, true, nullptr, "go to --park before stopping at the end", set_rotator<opt_park_on_exit>},
      {"stall", true, true, "SECONDS", "warn of a rotator not moving for this long (30)",
       set_rotator<opt_stall>},
      {"help", false, false, nullptr, "show this help and exit", set_help},
      {"version", false, false, nullptr, "show the version and exit", set_version},
  };
  return table;
}

// Applies the settings line by line and stops at the first error, so the lines before it have
// already changed s. A setting given twice goes through its setter twice; for a plain number such
// as freq the last one stands.
std::optional<UsageError> read_config_text(std::string_view text, std::string_view file_name,
                                           LiveSettings& s) {
  std::size_t line_no = 0;
  while (!text.empty()) {
    ++line_no;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline is taken whole and ends the loop. A newline at the very end
    // starts no further line.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const auto where = [&] { return std::string(file_name) + ":" + std::to_string(line_no) + ": "; };
    // Tested before trimming and before comments are skipped, so a NUL byte is refused even in a
    // comment.
    if (line.find('\0') != std::string_view::npos) {
      return UsageError{where() + "not a line of text"};
    }
    line = trim(line);
    // Comments are recognised only at the start of a line; a '#' after a value belongs to the
    // value. Skipped lines have been counted, so the numbers in messages match the file.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    // Only the first '=' separates: "rotator-conf = serial_speed=9600" gives the value
    // "serial_speed=9600".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return UsageError{where() + "'" + shown(line) + "' is not 'name = value'"};
    }
    const std::string_view name = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    const OptionSpec* o = find_option(name);
    // Options meant for the command line alone, such as --once or --at, are refused like unknown
    // names, and the message lists those a file may hold.
    if (o == nullptr || !o->in_file) {
      std::string names;
      for (const OptionSpec& known : option_table()) {
        if (!known.in_file) continue;
        names += names.empty() ? "" : ", ";
        names += known.name;
      }
      return UsageError{where() + "unknown setting '" + shown(name) + "' (" + names + ")"};
    }
    if (value.empty()) return UsageError{where() + std::string(o->name) + ": no value"};
    // A switch in the file reads "name = yes" (or "no", which leaves it off).
    if (!o->takes_value) {
      if (value == "no") continue;
      if (value != "yes") return UsageError{where() + std::string(o->name) + ": '" + shown(value) + "' is not yes or no"};
    }
    const std::string accepts = o->apply(s, value, Origin::file);
    if (!accepts.empty()) {
      return UsageError{where() + std::string(o->name) + ": '" + shown(value) + "' is not " +
                        accepts};
    }
  }
  return std::nullopt;
}

std::optional<UsageError> read_command_line(const std::vector<std::string>& args,
                                            LiveSettings& s) {
  const std::vector<OptionSpec>& table = option_table();
  std::vector<struct option> longopts;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The codes start at 256, above any character, so they cannot collide with 'h', ':' or '?'.
    // Subtracting 256 gives back the table index.
    longopts.push_back({table[i].name, table[i].takes_value ? required_argument : no_argument,
                        nullptr, static_cast<int>(256 + i)});
  }
  // getopt_long finds the end of the list by this all-zero entry.
  longopts.push_back({nullptr, 0, nullptr, 0});

  // getopt_long wants writable, null-terminated strings behind a program name in slot 0. The
  // pointers are taken only after storage is complete, because adding to it later could move the
  // strings.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back("moontrack-live");
  for (const std::string& a : args) storage.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  // Keeps getopt_long from printing its own messages; errors go back as UsageError. These are
  // global variables, so two scans must not run at once.
  opterr = 0;
  optind = 0;  // a fresh scan (glibc starts over at 0)
  while (true) {
    int index = -1;
    // The '+' stops the scan at the first argument that is not an option, and the ':' makes a
    // missing value come back as ':' instead of '?'.
    const int c = getopt_long(argc, argv.data(), "+:h", longopts.data(), &index);
    if (c == -1) break;
    // After a long option optind is already past it, so the element before is the one to quote.
    // For a lone "--freq", optind is 2 and storage[1] is quoted.
    const std::string current = optind >= 1 && optind <= argc ? storage[static_cast<std::size_t>(optind - 1)] : "";
    if (c == 'h') {
      s.help = true;
      continue;
    }
    if (c == ':') {
      return UsageError{"option '" + shown(current) + "' needs a value; see --help"};
    }
    if (c == '?') {
      if (current.rfind("--", 0) == 0) {
        // A switch given a value also arrives as '?'. "--once=1" is cut to "once", found in the
        // table and reported as taking no value. Without '=' the count is huge and substr takes
        // the rest.
        const std::string name = current.substr(2, current.find('=') - 2);
        const OptionSpec* o = find_option(name);
        if (o != nullptr && !o->takes_value) {
          return UsageError{"option '--" + name + "' takes no value"};
        }
        return UsageError{"unknown or ambiguous option '" + shown(current) + "'; see --help"};
      }
      return UsageError{"unknown option '" + shown(current) + "'; see --help"};
    }
    const OptionSpec& o = table[static_cast<std::size_t>(c - 256)];
    // optarg is null for a switch, and a string_view must not be built from a null pointer.
    const std::string_view value = optarg != nullptr ? std::string_view(optarg) : std::string_view{};
    const std::string accepts = o.apply(s, value, Origin::command_line);
    if (!accepts.empty()) {
      return UsageError{"--" + std::string(o.name) + ": '" + shown(value) + "' is not " + accepts};
    }
  }
  // Anything after the first plain argument has not been scanned, so the whole command line is
  // refused instead of ignoring the rest.
  if (optind < argc) {
    return UsageError{"unexpected argument '" + shown(storage[static_cast<std::size_t>(optind)]) +
                      "'; see --help"};
  }
  return std::nullopt;
}

// A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable the
// path is empty, which read_config_file takes as having no file.
std::string config_file_path(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::string(xdg_config_home) + "/moontrack/live.conf";
  }
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/moontrack/live.conf";
  return {};
}

std::optional<UsageError> read_config_file(const std::string& path, LiveSettings& s) {
  if (path.empty()) return std::nullopt;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // A missing file is normal and leaves the settings alone. Other failures, such as a directory
    // without search permission, are reported.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return UsageError{path + ": cannot read: " + std::strerror(errno)};
  }
  // stat follows symbolic links, so a link to a regular file passes. A FIFO is turned away before
  // opening, which could otherwise block.
  if (!S_ISREG(st.st_mode)) return UsageError{path + ": cannot read: not a regular file"};
  constexpr off_t size_limit = 64 * 1024;
  if (st.st_size > size_limit) return UsageError{path + ": cannot read: larger than 64 KiB"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return UsageError{path + ": cannot read: " + std::strerror(errno)};
  std::ostringstream text;
  text << in.rdbuf();
  // Only bad() counts as a failure: inserting from an empty file sets the fail bit on text, not on
  // in, so an empty file reads as no settings.
  if (in.bad()) return UsageError{path + ": cannot read: " + std::strerror(errno)};
  return read_config_text(text.str(), path, s);
}

// Checks what no single setter can: that the station is complete and that the rotator options fit
// together. out is reset first and may be partly filled when an error is returned.
std::optional<UsageError> resolve_settings(const LiveSettings& s, LiveConfig& out) {
  out = LiveConfig{};
  if (s.locator_point) {
    out.station = *s.locator_point;
    out.station_text = s.locator_text;
  } else if (s.lat_deg && s.lon_deg) {
    out.station = GeoPoint{*s.lat_deg, *s.lon_deg};
    out.station_text = s.lat_text + " " + s.lon_text;
  } else if (s.lat_deg || s.lon_deg) {
    return UsageError{s.lat_deg ? "--lat needs --lon as well" : "--lon needs --lat as well"};
  } else {
    return UsageError{"no station: give --locator, or --lat and --lon (or set them in live.conf)"};
  }
  out.height_m = s.height_m;
  out.dx = s.dx;
  out.dx_text = s.dx_text;
  out.freq_mhz = s.freq_mhz;
  out.min_el_deg = s.min_el_deg;
  out.dut1_s = s.dut1_s;
  out.every_s = s.every_s;
  out.at = s.at;
  out.speed = s.speed;
  out.once = s.once;
  // Checked even without --rotator, so a refused combination of pointing options is reported
  // either way.
  if (const auto refusal = rotator::check_rotator_options(s.pointing)) return UsageError{*refusal};
  if (s.rotator_given) out.rotator = s.rotator;
  out.pointing = s.pointing;
  // Pointing gets the same minimum elevation as the display, so both use one limit for the Moon
  // being up.
  out.pointing.min_el_deg = s.min_el_deg;
  return std::nullopt;
}

std::string help_text() {
  std::string t =
      "Usage: moontrack-live [OPTION]...\n"
      "The Moon now, for an Earth-Moon-Earth station: azimuth, elevation, distance,\n"
      "Doppler, echo delay, moonrise and moonset, and with --dx the DX station's view\n"
      "and the mutual window. A screen updated every second on a terminal;\n"
      "comma-separated lines otherwise.\n\n";
  for (const OptionSpec& o : option_table()) {
    std::string left = std::string("  --") + o.name;
    if (o.takes_value) left += std::string(" ") + o.value_name;
    // Help texts start at column 24. "  --freq MHZ" has 12 characters and is padded; "
    // --rotator-conf KEY=VAL,..." has 28, so its help goes on the next line.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "\n" + std::string(24, ' ');
    std::string help = o.help;
    // Further lines of a help text are indented to the same column. The search resumes just after
    // each newline found, so it moves on through the inserted spaces and ends.
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
      help.insert(at + 1, std::string(24, ' '));
    }
    t += left + help + "\n";
  }
  t +=
      "\nLongitudes are EAST positive here, as maps give them (the table program\n"
      "moontrack asks for them west positive). The options may also stand in\n"
      "$XDG_CONFIG_HOME/moontrack/live.conf (~/.config/...), one 'name = value'\n"
      "a line; the command line overrides it.\n\n"
      "Examples:\n"
      "  moontrack-live --locator JO62qm --freq 1296.1\n"
      "  moontrack-live --lat 52:30N --lon 13:24E --dx FN20 --min-el 5\n"
      "  moontrack-live --locator IO91 --once --at 2025-03-14T21:30:00Z\n"
      "\nRotators, through Hamlib (with the station options as above):\n"
      "  rotctld, here or elsewhere    --rotator 2,localhost:4533\n"
      "  a GS-232B on a serial port    --rotator 603,/dev/ttyUSB0\n"
      "                                --rotator-conf serial_speed=9600\n"
      "  the dummy rotator, to try     --rotator 1\n"
      "  move in the idle seconds      --move-seconds 50-59 --park 180,0\n"
      "  a 450-degree rotator          --az-range 0,450\n"
      "  rehearse tonight's pass       --at 2025-03-14T18:00Z --speed 300\n";
  return t;
}

}  // namespace moontrack
