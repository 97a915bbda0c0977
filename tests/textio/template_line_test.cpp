// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "report/report_texts.h"
#include "textio/memory_stream.h"
#include "textio/print_line.h"

namespace moontrack {
namespace {

using test_support::LineWrap;
using test_support::MemoryStream;

// The expected text includes the leading blanks, since the comparison covers the whole string.
struct FieldCase {
  const char* field;
  float value;
  const char* text;
};

// Taking a pointer range lets tables of any length share this loop, and EXPECT reports each wrong
// entry without ending the run.
void check_fields(const FieldCase* begin, const FieldCase* end) {
  for (const FieldCase* c = begin; c != end; ++c) {
    EXPECT_EQ(template_field_text(c->field, c->value), c->text)
        << "\"" << c->field << "\" with " << c->value;
  }
}

// The width is the count of all characters in the field, sign and point included, and the sign
// stands next to the digits, not in the first column: 5.3 in the five characters of +##.# is "
// +5.3". Without a plus in the field, a minus uses up one digit position, so -0.1 just fills ##.#.
TEST(TemplateField, row_fields_are_right_aligned_with_one_decimal_and_signs) {
  const FieldCase cases[] = {
      {"####", 130.0F, " 130"},
      {"####", 0.0F, "   0"},
      {"####", 2400.0F, "2400"},
      {"####", 2.5F, "   3"},
      {"###.#", 87.5F, " 87.5"},
      {"###.#", 0.4F, "  0.4"},
      {"###.#", 360.0F, "360.0"},
      {"##.#", 0.1F, " 0.1"},
      {"##.#", 90.0F, "90.0"},
      {"+##.#", 5.3F, " +5.3"},
      {"+##.#", 28.5F, "+28.5"},
      {"+##.#", -28.6F, "-28.6"},
      {"+##.#", 0.0F, " +0.0"},
      {"+##.#", -0.1F, " -0.1"},
      {"####", -5.0F, "  -5"},
      {"##.#", -0.1F, "-0.1"},
      {"###.#", 301.0F, "301.0"},
  };
  check_fields(std::begin(cases), std::end(cases));
}

// -0.04 rounds to 0.0 but is below zero, so the minus stays. Taking the sign from the rounded
// digits would lose it.
TEST(TemplateField, the_sign_is_decided_before_rounding) {
  const FieldCase cases[] = {
      {"+##.#", -0.04F, " -0.0"},
      {"##.#", -0.04F, "-0.0"},
      {"####", -0.4F, "  -0"},
      {"+##.#", 0.04F, " +0.0"},
      // A negative zero is zero, not a negative value.
      {"+##.#", -0.0F, " +0.0"},
  };
  check_fields(std::begin(cases), std::end(cases));
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even, as printf
// commonly does, would give 2 and -2.
TEST(TemplateField, rounding_at_the_last_decimal_is_half_up_on_the_magnitude) {
  const FieldCase cases[] = {
      {"####", 0.5F, "   1"},
      {"####", 1.5F, "   2"},
      {"####", 2.5F, "   3"},
      {"####", -2.5F, "  -3"},
      {"####", 0.49F, "   0"},
      {"###.#", 0.25F, "  0.3"},
      {"###.#", 0.05F, "  0.1"},    // 0.0500000007: the first digit alone decides
      {"###.#", 0.04F, "  0.0"},
      {"###.#", 0.004F, "  0.0"},   // below the last decimal's half
      {"##.#", 9.96F, "10.0"},      // carry through the point
      {"###.#", 359.96F, "360.0"},
  };
  check_fields(std::begin(cases), std::end(cases));
}

// The width is judged after rounding: 99.96 becomes 100.0, five characters for the four of ##.#,
// so it is marked with %. Up to 4 characters of excess the number is written whole, beyond that in
// exponent form. There one position goes to the sign and the rest to the mantissa, so #### leaves
// three digits and 123456792 becomes " 123E+06" after the mark.
TEST(TemplateField, a_value_too_wide_is_marked_and_written_whole_or_in_exponent_form) {
  const FieldCase cases[] = {
      {"####", 12345.0F, "%12345"},
      {"##.#", 99.96F, "%100.0"},
      {"##.#", -123.4F, "%-123.4"},
      {"+##.#", 1234.5F, "%+1234.5"},
      {"####", 12345678.0F, "%12345678"},    // excess of 4: still whole
      {"####", 123456789.0F, "% 123E+06"},   // 123456792, excess of 5
      {"##", 1234567.0F, "% 1E+06"},
      {"##", -1234567.0F, "%-1E+06"},
      {"##", 9999999.0F, "% 1E+07"},         // rounding to one digit carries
      {"##", 1500000.0F, "% 2E+06"},
      {"+##.#", 12345678.0F, "%+12.3E+06"},
      {"###.#", 123456789.0F, "% 12.3E+07"},
      {"#", 123456.0F, "% 1E+05"},            // no position left for digits: one is kept
      {"#.##", 1234567.0F, "% .12E+07"},
  };
  check_fields(std::begin(cases), std::end(cases));
}

// The whole string has to be one numeric field, with a # on both sides of any point. The trailing
// blank in "## " is enough for a refusal.
TEST(TemplateField, only_a_numeric_field_is_accepted) {
  for (const char* bad : {"", "&", "+", ".#", "##x", "#.", "## "}) {
    EXPECT_THROW((void)template_field_text(bad, 1.0F), std::invalid_argument) << "\"" << bad << "\"";
  }
}

// Digits after the point in a field.
int decimals_of(const std::string& field) {
  const std::size_t point = field.find('.');
  // For #.## this is 4 - 1 - 1 = 2. A field without a point needs its own branch, because npos in
  // the unsigned subtraction would wrap round and give the field's full length.
  return point == std::string::npos ? 0 : static_cast<int>(field.size() - point - 1);
}

TEST(TemplateField, every_float_fills_at_least_its_field_and_reads_back_to_its_value) {
  const std::string fields[] = {"####", "###.#", "##.#", "+##.#", "##", "#", "#.##", "+#"};
  // Counting up through bit patterns visits floats of every magnitude, tiny ones included.
  // 0x7F800000 is infinity, so the loop stays with finite values.
  for (std::uint32_t bits = 0; bits < 0x7F800000U; bits += 50021U) {
    for (std::uint32_t sign : {0U, 0x80000000U}) {
      const auto value = std::bit_cast<float>(bits | sign);
      for (const std::string& field : fields) {
        const std::string text = template_field_text(field, value);
        ASSERT_GE(text.size(), field.size()) << field << " " << value;
        // Only a marked text may be longer than its field.
        if (text[0] != '%') {
          ASSERT_EQ(text.size(), field.size()) << field << " " << value << ": " << text;
        }
        // The search for a minus stops before the E, so that an exponent's sign could not be taken
        // for the number's. Negative zero is not below 0.0F and must therefore show no minus.
        const std::string mantissa = text.substr(0, text.find('E'));
        ASSERT_EQ(mantissa.find('-') != std::string::npos, value < 0.0F) << text;
        // Exponent form keeps only the digits that fit, so the half-unit bound below does not
        // apply to it.
        if (text.find('E') != std::string::npos) continue;
        // strtod skips leading blanks and takes a plus sign, but it would stop at the % and return
        // 0.
        const std::string number = text[0] == '%' ? text.substr(1) : text;
        const double back = std::strtod(number.c_str(), nullptr);
        const double want = static_cast<double>(value);
        const double half_unit = 0.5 * std::pow(10.0, -decimals_of(field));
        // A tie such as 2.5 written as 3 is off by exactly half a unit, so the bound needs a
        // little slack for the rounding in pow, strtod and the subtraction.
        ASSERT_LE(std::fabs(back - want), half_unit * (1 + 1e-9) + std::fabs(want) * 1e-15)
            << field << " " << value << ": " << text;
      }
    }
  }
}

// Each row must come out 68 characters wide, also when the mark is a blank, and the line end must
// put the stream back at column 1.
TEST(TemplateLine, table_rows_are_filled_from_the_row_template) {
  struct RowCase {
    const char* name;
    float clock, azimuth, elevation, gha, declination;
    const char* mark;
    const char* row;
  };
  const RowCase cases[] = {
      {"window W", 130.0F, 87.5F, 12.3F, 301.0F, 5.3F, "W",
       "      130           87.5         12.3           301.0         +5.3 W"},
      {"no window", 2400.0F, 359.9F, 0.1F, 0.4F, -28.6F, " ",
       "     2400          359.9          0.1             0.4        -28.6  "},
  };
  for (const RowCase& c : cases) {
    MemoryStream out(LineWrap::lazy);
    print_template_line(out.stream, row_template,
                        {tnum(c.clock), tnum(c.azimuth), tnum(c.elevation), tnum(c.gha),
                         tnum(c.declination), ttxt(c.mark)});
    EXPECT_EQ(out.bytes, std::string(c.row) + "\r\n") << c.name;
    EXPECT_EQ(std::string(c.row).size(), 68U) << c.name;
    EXPECT_EQ(out.stream.column, 1) << c.name;
  }
}

// A plus not followed by # and a point not followed by # are literals, so "##." prints 12 and then
// a point. Output ends where the next field lacks a value; with no values at all, even the text
// before the first field is left out.
TEST(TemplateLine, literals_fields_and_texts_are_written_in_order) {
  struct LineCase {
    const char* name;
    const char* tmpl;
    std::initializer_list<TemplateValue> values;
    const char* bytes;
  };
  const LineCase cases[] = {
      {"text field written whole", "<&>", {ttxt("LONG TEXT")}, "<LONG TEXT>\r\n"},
      {"empty text", "<&>", {ttxt("")}, "<>\r\n"},
      {"a plus or point that is not part of a field is literal", "+ ##. #.#",
       {tnum(12.0F), tnum(3.25F)}, "+ 12. 3.3\r\n"},
      {"output stops after the last value's field and its literals", "#:#:#",
       {tnum(1.0F), tnum(2.0F)}, "1:2:\r\n"},
      {"no values: only the line end", "ab # cd", {}, "\r\n"},
      {"a template without fields and no values", "TEXT", {}, "\r\n"},
  };
  for (const LineCase& c : cases) {
    MemoryStream out(LineWrap::lazy);
    print_template_line(out.stream, c.tmpl, c.values);
    EXPECT_EQ(out.bytes, c.bytes) << c.name;
  }
}

// The template wants a number, then a text. In the last two cases the first value fits, yet no
// byte may appear, so all values have to be checked before writing starts.
TEST(TemplateLine, a_value_that_does_not_match_its_field_writes_nothing) {
  struct BadCase {
    const char* name;
    std::initializer_list<TemplateValue> values;
  };
  const BadCase cases[] = {
      {"text for a number", {ttxt("W")}},
      {"number for a text", {tnum(1.0F), tnum(2.0F)}},
      {"more values than fields", {tnum(1.0F), ttxt("W"), tnum(3.0F)}},
  };
  for (const BadCase& c : cases) {
    MemoryStream out(LineWrap::lazy);
    EXPECT_THROW(print_template_line(out.stream, " ## &", c.values), std::invalid_argument) << c.name;
    EXPECT_EQ(out.bytes, "") << c.name;
  }
}

}  // namespace
}  // namespace moontrack

namespace moontrack {
namespace {

// The short cut for values a few digits long must write what the exact
// decimal expansion writes: every tenth a row can show, the clock times, and
// floats of every size, near rounding midpoints and beyond the field widths.
TEST(TemplateField, the_short_cut_writes_what_the_exact_expansion_writes) {
  const char* const fields[] = {"####", "###.#", "##.#", "+##.#", "#.##", "+#", "##", "#.####"};
  // ASSERT leaves only this lambda, so a mismatch skips the remaining fields of one value and the
  // loops below carry on.
  const auto check = [&](float value) {
    for (const char* field : fields) {
      ASSERT_EQ(template_field_text(field, value), template_field_text_by_expansion(field, value))
          << field << " " << value;
    }
  };
  // This covers -4000.0 to 4000.0 in tenths, clock times up to 2400 included. The integer 0 gives
  // only +0, which is why -0.0F is listed separately below.
  for (int tenths = -40000; tenths <= 40000; ++tenths) {
    check(static_cast<float>(tenths) / 10.0F);
  }
  // 9999.5 is a tie that rounds up to 10000 and so outgrows ####, which tests rounding and the
  // width mark together.
  for (const float v : {0.0F, -0.0F, 0.05F, -0.05F, 0.25F, 0.35F, 2.5F, 9999.5F, 99.95F, -99.95F,
                        1.0e-8F, -1.0e-8F, 99999.9F, 1.0e7F, 1.0e8F, -1.0e8F, 3.0e38F}) {
    check(v);
  }
  for (std::uint32_t bits = 0; bits < 0x7F800000U; bits += 7919U) {
    check(std::bit_cast<float>(bits));
    check(std::bit_cast<float>(bits | 0x80000000U));
  }
}

}  // namespace
}  // namespace moontrack
