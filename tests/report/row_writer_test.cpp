// SPDX-License-Identifier: GPL-3.0-or-later
// The row's integer writer against the general formatter, over every value a
// row field can receive from row_values and the integer writer can write.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "lunar/angle_constants.h"
#include "console/console.h"
#include "lunar/round_tenth_deg.h"
#include "numeric/checked_arith.h"
#include "report/fixed_width_row.h"
#include "report/report_texts.h"
#include "report/row_values.h"
#include "textio/memory_stream.h"
#include "textio/print_line.h"

namespace moontrack {
namespace {

using test_support::LineWrap;
using test_support::MemoryStream;

// Past the integer writer's five digits on both sides, so the edge where it
// hands the field back is covered too.
constexpr std::int32_t widest = 100010;

// What round_tenth_deg gives for a whole number of tenths: its last step.
float rounded_of_tenths(std::int32_t tenths) {
  return store(divide(ext{static_cast<float>(tenths)}, 10));  // exact below 2^24
}

TEST(RowWriter, the_single_precision_quotient_of_every_counted_tenth_is_the_extended_one) {
  for (std::int32_t t = -99999; t <= 99999; ++t) {
    const float single = static_cast<float>(t) / 10.0F;
    if (std::bit_cast<std::uint32_t>(single) != std::bit_cast<std::uint32_t>(rounded_of_tenths(t))) {
      ADD_FAILURE() << t << " tenths: " << single << " against " << rounded_of_tenths(t);
      return;
    }
  }
}

TEST(RowWriter, counted_rounding_gives_the_degrees_of_round_tenth_deg) {
  // Angles of every size the rounding meets, halves of a tenth, both signs,
  // and ones beyond the counted tenths.
  const float angles[] = {0.0F, -0.0F, 1.0F, 0.5F, full_turn, full_turn / 2, -0.0008F, -0.0009F,
                          0.000872664F, -0.000872664F, 1.5707951F, -1.5707951F, 174.53F,
                          -174.53F, 174.54F, 1.0e4F, -3.0e30F};
  for (const float x : angles) {
    const TenthDegrees r = round_tenth_deg_counted(x);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.degrees), std::bit_cast<std::uint32_t>(round_tenth_deg(x)))
        << x;
    if (r.counted) {
      EXPECT_EQ(r.degrees, rounded_of_tenths(r.tenths)) << x;
    }
  }
  EXPECT_EQ(round_tenth_deg_counted(1.0F).tenths, 573);
  EXPECT_EQ(round_tenth_deg_counted(-0.0009F).tenths, -1);
  EXPECT_TRUE(round_tenth_deg_counted(174.53F).counted);   // 9999.7 degrees
  EXPECT_FALSE(round_tenth_deg_counted(174.54F).counted);  // 10000.3 degrees
  // A turn either way and more in steps of about 0.6 arc seconds, every
  // float around each half tenth of a degree, and the floats from 2^-20 to
  // 2^8 radians (both signs) at a stride of 997 ulps.
  const auto check = [](float x) {
    const TenthDegrees r = round_tenth_deg_counted(x);
    return std::bit_cast<std::uint32_t>(r.degrees) == std::bit_cast<std::uint32_t>(round_tenth_deg(x));
  };
  for (int i = -2500000; i <= 2500000; ++i) {
    const float x = static_cast<float>(i) * 3.0e-6F;
    ASSERT_TRUE(check(x)) << x;
  }
  for (int k = -72000; k <= 72000; ++k) {
    const float mid = static_cast<float>((static_cast<double>(k) + 0.5) / 10.0 / deg_per_rad);
    float x = mid;
    for (int j = 0; j < 8; ++j) x = std::nextafter(x, -1.0e9F);
    for (int j = 0; j < 16; ++j, x = std::nextafter(x, 1.0e9F)) ASSERT_TRUE(check(x)) << x;
  }
  for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0x1p-20F);
       bits < std::bit_cast<std::uint32_t>(256.0F); bits += 997) {
    const float x = std::bit_cast<float>(bits);
    ASSERT_TRUE(check(x)) << x;
    ASSERT_TRUE(check(-x)) << -x;
  }
}

TEST(RowWriter, the_integer_fields_write_what_the_general_formatter_writes_for_every_value) {
  struct Field {
    const char* field;
    bool tenths;   // a field of one decimal, given tenths; the clock otherwise
    long fitting;  // values the integer writer writes itself
  };
  // Every value that fits the field's positions: -999 to 9999 in "####",
  // -99.9 to 999.9 in "###.#", -9.9 to 99.9 in "##.#", -99.9 to +99.9 in
  // "+##.#".
  const Field fields[] = {{"####", false, 999 + 1 + 9999},
                          {"###.#", true, 999 + 1 + 9999},
                          {"##.#", true, 99 + 1 + 999},
                          {"+##.#", true, 999 + 1 + 999}};
  for (const Field& f : fields) {
    long written = 0;
    long differing = 0;
    for (std::int32_t units = -widest; units <= widest; ++units) {
      const float value = f.tenths ? rounded_of_tenths(units) : static_cast<float>(units);
      const std::string text = template_field_text_of_units(f.field, units);
      if (text.empty()) continue;  // left to the general formatter
      ++written;
      const std::string want = template_field_text_by_expansion(f.field, value);
      if (text != want && ++differing <= 10) {
        ADD_FAILURE() << "\"" << f.field << "\" with " << units << " units: \"" << text
                      << "\", the general formatter \"" << want << "\"";
      }
    }
    EXPECT_EQ(differing, 0) << f.field;
    EXPECT_EQ(written, f.fitting) << f.field;
  }
}

TEST(RowWriter, values_too_wide_for_their_field_are_left_to_the_general_formatter) {
  struct Case {
    const char* field;
    std::int32_t units;
  };
  const Case cases[] = {{"####", 10000}, {"####", -1000}, {"###.#", 10000}, {"##.#", -100},
                        {"+##.#", 1000}, {"+##.#", -1000}, {"#.##", 5}, {"####", 123456}};
  for (const Case& c : cases) {
    EXPECT_EQ(template_field_text_of_units(c.field, c.units), "") << c.field << " " << c.units;
  }
}

// The row as the float values alone give it, field by field.
std::string row_by_floats(const RowValues& v) {
  MemoryStream out(LineWrap::lazy);
  print_template_line(out.stream, row_template,
                      {tnum(v.clock), tnum(v.azimuth_deg), tnum(v.elevation_deg), tnum(v.gha_deg),
                       tnum(v.declination_deg), ttxt(std::string_view(&v.mark, 1))});
  return out.bytes;
}

std::string row_written(const RowValues& v) {
  MemoryStream out(LineWrap::lazy);
  print_row(out.stream, v);
  return out.bytes;
}

TEST(RowWriter, whole_rows_are_the_rows_of_the_float_values) {
  struct Case {
    const char* name;
    float hhmm;
    float azimuth, elevation, gha, declination;  // radians
    char mark;
  };
  const Case cases[] = {
      {"worked row", 1500, 3.1793339F, 1.119333F, 1.5882231F, 0.33416688F, 'U'},
      {"zeros", 0, 0.0F, 0.0F, 0.0F, 0.0F, ' '},
      {"small negatives", 2400, full_turn, -0.0009F, full_turn, -0.0009F, 'J'},
      {"south", 130, 1.5F, 0.2F, 5.25F, -0.499F, 'W'},
      // Values too wide for their fields: the row falls back field by field.
      {"clock too wide", 12345, 1.0F, 0.5F, 2.0F, 0.1F, ' '},
      {"angle too wide", 800, 100.0F, -2.0F, 200.0F, 3.0F, ' '},
  };
  for (const Case& c : cases) {
    MoonPosition moon;
    moon.azimuth = c.azimuth;
    moon.elevation = c.elevation;
    moon.gha = c.gha;
    moon.declination = c.declination;
    const RowValues v = row_values(c.hhmm, moon, c.mark);
    EXPECT_EQ(row_written(v), row_by_floats(v)) << c.name;
  }
  EXPECT_EQ(row_written(row_values(1500, MoonPosition{0, 0, 0, 0.33416688F, 0, 1.5882231F, 0,
                                                      1.119333F, 3.1793339F},
                                   'U')),
            "     1500          182.2         64.1            91.0        +19.1 U\r\n");
}

// A row given by its counted units, each float the one nearest to them.
RowValues row_of_units(std::int32_t clock, std::int32_t azimuth, std::int32_t elevation,
                       std::int32_t gha, std::int32_t declination, char mark) {
  RowValues v;
  v.clock = static_cast<float>(clock);
  v.azimuth_deg = rounded_of_tenths(azimuth);
  v.elevation_deg = rounded_of_tenths(elevation);
  v.gha_deg = rounded_of_tenths(gha);
  v.declination_deg = rounded_of_tenths(declination);
  v.clock_units = clock;
  v.azimuth_tenths = azimuth;
  v.elevation_tenths = elevation;
  v.gha_tenths = gha;
  v.declination_tenths = declination;
  v.mark = mark;
  return v;
}

// The row through the console, which lends its buffer to the row writer,
// after `before` (text already on the line).
std::string row_on_console(const RowValues& v, std::string_view before) {
  std::string bytes;
  Console console;
  init_memory_console(console, "", &bytes);
  put_text(console.stream, before);
  print_row(console.stream, v);
  flush_console(console);
  return bytes;
}

TEST(RowWriter, fixed_width_rows_at_the_edges_of_their_fields_are_the_general_rows) {
  struct Case {
    const char* name;
    RowValues values;
    bool fixed_width;  // written by the fixed-width writer
  };
  const Case cases[] = {
      {"zeros", row_of_units(0, 0, 0, 0, 0, ' '), true},
      {"negative zero declination", [] {
         RowValues v = row_of_units(5, 1, 1, 1, 0, 'U');
         v.declination_deg = -0.0F;
         return v;
       }(), true},
      {"a tenth below zero", row_of_units(1, 1, -1, 3599, -1, 'W'), true},
      {"carries to a new digit", row_of_units(1000, 3600, 100, 1000, 100, 'J'), true},
      {"day's end, widest angles", row_of_units(2400, 9999, 999, 9999, 999, ' '), true},
      {"widest negatives", row_of_units(-999, -999, -99, -999, -999, ' '), true},
      {"clock one digit too wide", row_of_units(10000, 1, 1, 1, 1, ' '), false},
      {"negative clock too wide", row_of_units(-1000, 1, 1, 1, 1, ' '), false},
      {"azimuth too wide", row_of_units(1, 10000, 1, 1, 1, ' '), false},
      {"elevation too wide", row_of_units(1, 1, 1000, 1, 1, ' '), false},
      {"negative elevation too wide", row_of_units(1, 1, -100, 1, 1, ' '), false},
      {"GHA too wide", row_of_units(1, 1, 1, 10000, 1, ' '), false},
      {"declination too wide with its sign", row_of_units(1, 1, 1, 1, 1000, ' '), false},
      {"negative declination too wide", row_of_units(1, 1, 1, 1, -1000, ' '), false},
      {"uncounted angle", [] {
         RowValues v = row_of_units(1, 1, 1, 1, 1, ' ');
         v.gha_tenths = TemplateValue::no_units;
         return v;
       }(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(row_is_fixed_width(c.values), c.fixed_width) << c.name;
    const std::string want = row_by_floats(c.values);
    EXPECT_EQ(row_written(c.values), want) << c.name;
    EXPECT_EQ(row_on_console(c.values, ""), want) << c.name;
    // A row that does not fit the rest of the line wraps as the general one.
    const std::string before(20, 'x');
    EXPECT_EQ(row_on_console(c.values, before), before + want.substr(0, 60) + "\r\n" + want.substr(60))
        << c.name;
  }
  EXPECT_EQ(row_written(row_of_units(2400, 9999, 999, 0, 0, 'J')),
            "     2400          999.9         99.9             0.0         +0.0 J\r\n");
  EXPECT_EQ(row_written(row_of_units(7, 0, -99, 3600, -999, ' ')),
            "        7            0.0         -9.9           360.0        -99.9  \r\n");
}

}  // namespace
}  // namespace moontrack
