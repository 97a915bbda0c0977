// SPDX-License-Identifier: GPL-3.0-or-later
// stored_values: writes the stored values of the station conversion and of
// the per-instant chain, so that two builds (say x86-64 and a cross build run
// under qemu-user) can be compared value for value.
//
// Every float is written as the hexadecimal integer of its bit pattern
// (std::bit_cast to uint32_t, printed most significant digit first), so the
// text is the same whatever the target's byte order, and two lines are equal
// exactly when every value in them is bit-identical.
//
//   stored_values grid [--lines]
//   stored_values random N [--seed S] [--lines]
//
// Without --lines only a summary line goes to standard output: the mode, the
// number of entries, how many ended in a failure, and the FNV-1a hash of the
// lines that --lines would write. With --lines a header of column names comes
// first, then one line per entry.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "calendar/day_fraction_of.h"
#include "calendar/day_number.h"
#include "calendar/month_length.h"
#include "lunar/angle_constants.h"
#include "lunar/classify_window.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"
#include "lunar/greenwich_hour_angle.h"
#include "lunar/horizon_azimuth.h"
#include "lunar/horizon_elevation.h"
#include "lunar/mean_elements.h"
#include "lunar/moon_position.h"
#include "lunar/quotient_arctan.h"
#include "lunar/resolve_quadrant.h"
#include "lunar/turns_to_rad.h"
#include "lunar/window_bounds.h"
#include "numeric/checked_arith.h"
#include "numeric/run_failure.h"
#include "run/dialogue.h"
#include "textio/read_fields.h"

namespace moontrack::stored {

namespace {

// One output line, built value by value.
struct Line {
  std::string text;

  void put_text(std::string_view s) {
    if (!text.empty()) text.push_back(' ');
    text.append(s);
  }
  void put(float v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
    put_text(buf);
  }
  void put(char mark) {
    const char s[2] = {mark == ' ' ? '_' : mark, 0};
    put_text(s);
  }
  void put_failure(const RunFailure& f, int step) {
    put_text("F" + std::to_string(static_cast<int>(f.message)) + "@" + std::to_string(step) +
             ":" + std::to_string(f.line));
  }
};

// FNV-1a, 64 bits, over the bytes of the lines and their line ends.
struct Hash {
  std::uint64_t value = 0xcbf29ce484222325ULL;
  void add(std::string_view s) {
    for (const char c : s) {
      value ^= static_cast<unsigned char>(c);
      value *= 0x100000001b3ULL;
    }
  }
};

struct Output {
  bool lines = false;  // every line, or the summary only
  Hash hash;
  long entries = 0;
  long failures = 0;

  void header(std::string_view names) const {
    if (lines) std::printf("%.*s\n", static_cast<int>(names.size()), names.data());
  }
  void emit(const Line& l, bool failed) {
    hash.add(l.text);
    hash.add("\n");
    ++entries;
    if (failed) ++failures;
    if (lines) std::printf("%s\n", l.text.c_str());
  }
  void summary(std::string_view mode) const {
    std::fprintf(lines ? stderr : stdout, "%.*s entries=%ld failures=%ld fnv1a64=%016llx\n",
                 static_cast<int>(mode.size()), mode.data(), entries, failures,
                 static_cast<unsigned long long>(hash.value));
  }
};

// A latitude or longitude answer "degrees,minutes" read as the dialogue reads
// it and converted as the dialogue converts it. Writes the two answered floats
// and the radians; false (with the failure recorded) when the answer is
// refused or the conversion fails.
bool station_value(std::string_view answer, Line& line, float& radians) {
  constexpr FieldKind two_numbers[] = {FieldKind::number_field, FieldKind::number_field};
  const FieldReading r = read_fields(answer, two_numbers);
  if (!r.accepted) {
    line.put_text("R" + std::to_string(static_cast<int>(r.refusal)));
    return false;
  }
  const float degrees = r.values[0].number;
  const float minutes = r.values[1].number;
  line.put(degrees);
  line.put(minutes);
  try {
    radians = position_to_rad(degrees, minutes);
  } catch (const RunFailure& f) {
    line.put_failure(f, 0);
    return false;
  }
  line.put(radians);
  return true;
}

// Mode grid: every whole degree from -180 to 180 with the minutes 0.00 to
// 59.99 in steps of 0.01, typed as an operator would ("-2,55.07").
void grid(Output& out) {
  out.header("answer degrees minutes radians");
  for (int degrees = -180; degrees <= 180; ++degrees) {
    for (int hundredths = 0; hundredths < 6000; ++hundredths) {
      char answer[32];
      std::snprintf(answer, sizeof answer, "%d,%d.%02d", degrees, hundredths / 100, hundredths % 100);
      Line line;
      line.put_text(answer);
      float radians = 0.0F;
      const bool ok = station_value(answer, line, radians);
      out.emit(line, !ok);
    }
  }
  out.summary("grid");
}

// A small generator with a fixed, target-independent sequence (splitmix64):
// the random cases are made from integers only, so every build draws the same.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
};

// The minutes text of a random station: whole, two decimals, or near zero,
// now and then negative.
std::string random_minutes(Random& rng) {
  static constexpr std::string_view near_zero[] = {"0", "0.01", "0.001", "0.0001", "1E-5", "3E-7",
                                                   "0.005", "0.05"};
  std::string text;
  if (rng.below(8) == 0) text = "-";
  switch (rng.below(3)) {
    case 0: text += std::to_string(rng.below(60)); break;
    case 1: {
      const int h = rng.below(6000);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%d.%02d", h / 100, h % 100);
      text += buf;
      break;
    }
    default: text += near_zero[rng.below(std::size(near_zero))]; break;
  }
  return text;
}

// Degrees near the equator and the Greenwich meridian half of the time, where
// the conversion's results are smallest; otherwise anywhere in range.
std::string random_degrees(Random& rng, int largest) {
  const int d = rng.below(2) == 0 ? rng.between(-3, 3) : rng.between(-largest, largest);
  return std::to_string(d);
}

// The column names of a random instant's line, in the chain's order.
constexpr std::string_view instant_columns =
    "index latitude longitude date hhmm limit_deg"
    " | lat_deg lat_min latitude_rad lon_deg lon_min longitude_rad"
    " | days_at_0h day_fraction days_since_epoch"
    " L_turns M_turns S_turns D_turns F_turns L M S D F"
    " ecl_longitude latitude_argument ecl_latitude"
    " sin_declination declination ra_cos_part ra_sin_part ra_arctan right_ascension"
    " u_low u_high w_high j_high"
    " sidereal_base sidereal_hours sidereal_reduced gha_raw gha"
    " hour_term elevation_sine elevation_cosine elevation"
    " selected [azimuth_cos_part azimuth_sin_part azimuth_arctan azimuth window_mark]"
    " [F<message>@<step>:<program line>]";

constexpr MeanElementRate const* element_rates[] = {&mean_longitude_rate, &mean_anomaly_rate,
                                                    &sun_mean_anomaly_rate, &mean_elongation_rate,
                                                    &arg_latitude_rate};

// The chain's final values, as the day sweep's own operations give them.
struct ChainResult {
  MoonPosition moon;
  WindowBounds bounds;
  bool selected = false;
  char mark = 0;
};

// The instant through the operations the day sweep calls, in its order.
ChainResult whole_chain(float days_at_0h, float day_fraction, const StationAngles& station,
                        ext elevation_limit) {
  ChainResult r;
  const float days_since_epoch = store(ext{days_at_0h} + ext{day_fraction});
  MoonTrig trig;
  ecliptic_position(days_since_epoch, r.moon);
  equatorial_position(r.moon, trig.declination);
  r.bounds = window_bounds(r.moon.declination);
  r.moon.gha = greenwich_hour_angle(days_at_0h, day_fraction, r.moon.right_ascension);
  horizon_elevation(r.moon, station, trig);
  r.selected = r.moon.elevation >= 0.0F && !(elevation_limit < ext{r.moon.elevation});
  if (r.selected) {
    r.moon.azimuth = horizon_azimuth(r.moon, station, trig);
    r.mark = classify_window(r.moon.declination, r.moon.gha, r.bounds);
  }
  return r;
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_result(const ChainResult& a, const ChainResult& b) {
  const MoonPosition& x = a.moon;
  const MoonPosition& y = b.moon;
  return same_bits(x.ecl_longitude, y.ecl_longitude) && same_bits(x.ecl_latitude, y.ecl_latitude) &&
         same_bits(x.sin_declination, y.sin_declination) && same_bits(x.declination, y.declination) &&
         same_bits(x.right_ascension, y.right_ascension) && same_bits(x.gha, y.gha) &&
         same_bits(x.hour_term, y.hour_term) && same_bits(x.elevation, y.elevation) &&
         same_bits(x.azimuth, y.azimuth) && same_bits(a.bounds.u_low, b.bounds.u_low) &&
         same_bits(a.bounds.u_high, b.bounds.u_high) && same_bits(a.bounds.w_high, b.bounds.w_high) &&
         same_bits(a.bounds.j_high, b.bounds.j_high) && a.selected == b.selected && a.mark == b.mark;
}

// The instant step by step, every stored value written as it is formed; the
// step count says where a failure struck. The same sines and cosines are
// handed on as the chain's own operations hand them on.
ChainResult stepwise_chain(float days_at_0h, float day_fraction, const StationAngles& station,
                           ext elevation_limit, Line& line, int& step) {
  ChainResult r;
  MoonPosition& moon = r.moon;
  step = 0;
  auto keep = [&](float v) {
    ++step;
    line.put(v);
    return v;
  };
  keep(day_fraction);
  const float days_since_epoch = keep(store(ext{days_at_0h} + ext{day_fraction}));

  float turns[5];
  for (int i = 0; i < 5; ++i) turns[i] = keep(element_turns(days_since_epoch, *element_rates[i]));
  MeanElements e;
  e.mean_longitude = keep(turns_to_rad(turns[0]));
  e.mean_anomaly = keep(turns_to_rad(turns[1]));
  e.sun_mean_anomaly = keep(turns_to_rad(turns[2]));
  e.mean_elongation = keep(turns_to_rad(turns[3]));
  e.arg_latitude = keep(turns_to_rad(turns[4]));

  moon.ecl_longitude = keep(ecliptic_longitude(e));
  const float argument = keep(latitude_argument(e));
  moon.ecl_latitude = keep(ecliptic_latitude(e, argument));

  const SinCos longitude = sine_cosine(moon.ecl_longitude);
  const SinCos latitude = sine_cosine(moon.ecl_latitude);
  moon.sin_declination = keep(sin_declination_of(longitude, latitude));
  moon.declination = keep(declination_of(moon.sin_declination));
  MoonTrig trig;
  trig.declination = sine_cosine(moon.declination);
  const float ra_cos = keep(ra_cos_part(longitude, latitude, trig.declination));
  const float ra_sin = keep(ra_sin_part(longitude, latitude, trig.declination));
  const float ra_q = keep(quotient_arctan(ra_sin, ra_cos));
  moon.right_ascension = keep(resolve_quadrant(ra_q, ra_cos));

  r.bounds = window_bounds(moon.declination);
  keep(r.bounds.u_low);
  keep(r.bounds.u_high);
  keep(r.bounds.w_high);
  keep(r.bounds.j_high);

  const float g0 = keep(sidereal_base(days_at_0h));
  const float hours = keep(unreduced_sidereal_hours(day_fraction, g0));
  const float reduced = keep(reduce_sidereal_hours(hours));
  const float raw = keep(raw_hour_angle(reduced, moon.right_ascension));
  moon.gha = keep(hour_angle_in_range(raw));

  moon.hour_term = keep(hour_term_of(station.longitude_rad, moon.gha));
  trig.hour_term = sine_cosine(moon.hour_term);
  const float se = keep(elevation_sine(trig.declination, trig.hour_term, station.latitude));
  const float ce = keep(elevation_cosine(se));
  moon.elevation = keep(elevation_of(se, ce));

  ++step;
  r.selected = moon.elevation >= 0.0F && !(elevation_limit < ext{moon.elevation});
  line.put_text(r.selected ? "1" : "0");
  if (r.selected) {
    const SinCos elevation = sine_cosine(moon.elevation);
    const float az_cos = keep(azimuth_cos_part(trig.declination, elevation, station.latitude));
    const float az_sin = keep(azimuth_sin_part(trig.declination, trig.hour_term, station.latitude));
    const float az_q = keep(quotient_arctan(az_sin, az_cos));
    moon.azimuth = keep(resolve_quadrant(az_q, az_cos));
    ++step;
    r.mark = classify_window(moon.declination, moon.gha, r.bounds);
    line.put(r.mark);
  }
  return r;
}

// Mode random: n instants from 1900 to 2100 at random stations, clock times
// and near-horizon limits. Exit status 3 if the step-by-step values of a
// checked instant disagree with the chain's own operations (the dump would no
// longer show what the program computes).
int random_instants(Output& out, long n, std::uint64_t seed) {
  out.header(instant_columns);
  Random rng{seed};
  // One draw per statement: the order in which the operands of one
  // expression are evaluated is the compiler's choice, and the draws must come
  // in the same order on every target.
  for (long i = 0; i < n; ++i) {
    std::string lat_text = random_degrees(rng, 90) + ",";
    lat_text += random_minutes(rng);
    std::string lon_text = random_degrees(rng, 180) + ",";
    lon_text += random_minutes(rng);
    const int year = rng.between(1900, 2100);
    const int month = rng.between(1, 12);
    const int day = rng.between(1, static_cast<int>(month_length[static_cast<std::size_t>(month)]));
    // Whole minutes mostly, tenths of a minute now and then, 2400 rarely.
    const int kind = rng.below(16);
    std::string hhmm_text;
    if (kind == 0) {
      hhmm_text = "2400";
    } else {
      const int hours = rng.below(24);
      if (kind < 5) {
        const int tenths = rng.below(600);
        hhmm_text = std::to_string(hours * 100 + tenths / 10) + "." + std::to_string(tenths % 10);
      } else {
        const int minutes = rng.below(60);
        hhmm_text = std::to_string(hours * 100 + minutes);
      }
    }
    // No near-horizon limit (100 degrees) three times in four.
    std::string limit_text = "100";
    if (rng.below(4) == 0) {
      const int tenths = rng.below(3000);
      limit_text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }

    Line line;
    line.put_text(std::to_string(i));
    line.put_text(lat_text);
    line.put_text(lon_text);
    line.put_text(std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year));
    line.put_text(hhmm_text);
    line.put_text(limit_text);
    line.put_text("|");
    float latitude_rad = 0.0F;
    float longitude_rad = 0.0F;
    const bool lat_ok = station_value(lat_text, line, latitude_rad);
    const bool lon_ok = lat_ok && station_value(lon_text, line, longitude_rad);
    if (!lon_ok) {
      out.emit(line, true);
      continue;
    }
    line.put_text("|");

    // The date, clock time and limit are answers too: read them as answers.
    constexpr FieldKind one_number[] = {FieldKind::number_field};
    const float hhmm = read_fields(hhmm_text, one_number).values[0].number;
    const float limit_deg = read_fields(limit_text, one_number).values[0].number;
    const ext elevation_limit = ext{limit_deg} * ext{rad_per_deg};

    int step = 0;
    bool failed = false;
    ChainResult stepwise;
    RunFailure stepwise_failure{};
    try {
      const float days_at_0h =
          day_number(static_cast<float>(month), static_cast<float>(day), static_cast<float>(year));
      line.put(days_at_0h);
      const StationAngles station = station_angles(latitude_rad, longitude_rad);
      stepwise = stepwise_chain(days_at_0h, day_fraction_of(hhmm), station, elevation_limit, line, step);
    } catch (const RunFailure& f) {
      failed = true;
      stepwise_failure = f;
      line.put_failure(f, step);
    }

    // Every sixteenth instant again through the chain's own operations: a
    // dump that had drifted from them would disagree on almost every instant.
    if (i % 16 != 0) {
      out.emit(line, failed);
      continue;
    }
    bool chain_failed = false;
    ChainResult chain;
    RunFailure chain_failure{};
    try {
      const float days_at_0h =
          day_number(static_cast<float>(month), static_cast<float>(day), static_cast<float>(year));
      chain = whole_chain(days_at_0h, day_fraction_of(hhmm), station_angles(latitude_rad, longitude_rad),
                          elevation_limit);
    } catch (const RunFailure& f) {
      chain_failed = true;
      chain_failure = f;
    }
    const bool agree = failed ? chain_failed && chain_failure.message == stepwise_failure.message
                              : !chain_failed && same_result(stepwise, chain);
    if (!agree) {
      std::fprintf(stderr, "stored_values: instant %ld: the step-by-step values are not the chain's\n%s\n",
                   i, line.text.c_str());
      return 3;
    }
    out.emit(line, failed);
  }
  out.summary("random");
  return 0;
}

constexpr std::string_view usage_text =
    "Usage: stored_values grid [--lines]\n"
    "       stored_values random N [--seed S] [--lines]\n"
    "Writes the stored values of the station conversion (grid: every whole degree\n"
    "from -180 to 180 with minutes 0.00 to 59.99) or of N random instants from 1900\n"
    "to 2100, each float as the hexadecimal integer of its bits. Without --lines,\n"
    "one summary line: entries, failures and the FNV-1a hash of the lines.\n"
    "Example: stored_values random 1000000 --seed 17\n";

int usage_error(std::string_view what) {
  std::fprintf(stderr, "stored_values: %.*s (try --help)\n", static_cast<int>(what.size()), what.data());
  return 2;
}

template <typename T>
bool parse_number(std::string_view s, T& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc{} && end == s.data() + s.size();
}

}  // namespace

int main(std::span<char*> args) {
  Output out;
  std::string_view mode;
  long n = -1;
  std::uint64_t seed = 17;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--help") {
      std::fwrite(usage_text.data(), 1, usage_text.size(), stdout);
      return 0;
    }
    if (a == "--lines") {
      out.lines = true;
    } else if (a == "--seed") {
      if (i + 1 >= args.size() || !parse_number(std::string_view{args[i + 1]}, seed)) {
        return usage_error("--seed needs a whole number");
      }
      ++i;
    } else if (mode.empty() && (a == "grid" || a == "random")) {
      mode = a;
    } else if (mode == "random" && n < 0) {
      if (!parse_number(a, n) || n < 0) return usage_error("N must be a whole number");
    } else {
      return usage_error("unexpected argument " + std::string{a});
    }
  }
  if (mode == "grid") {
    grid(out);
    return 0;
  }
  if (mode == "random") {
    if (n < 0) return usage_error("random needs the number of instants");
    return random_instants(out, n, seed);
  }
  return usage_error("give a mode: grid or random");
}

}  // namespace moontrack::stored

int main(int argc, char** argv) {
  return moontrack::stored::main(std::span<char*>(argv, static_cast<std::size_t>(argc)));
}
