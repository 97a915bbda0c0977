// SPDX-License-Identifier: GPL-3.0-or-later
#include "textio/read_fields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "textio/print_line.h"

namespace moontrack {
namespace {

using Kinds = std::vector<FieldKind>;
// The case tables below hold these lists by reference, so they stand at namespace scope and
// outlive each table. The length of a list is the number of fields the line has to supply.
const Kinds one_number{FieldKind::number_field};
const Kinds two_numbers{FieldKind::number_field, FieldKind::number_field};
const Kinds three_numbers{FieldKind::number_field, FieldKind::number_field, FieldKind::number_field};
const Kinds one_text{FieldKind::text_field};
const Kinds two_texts{FieldKind::text_field, FieldKind::text_field};

// The kinds decide how a line is split as well as how its fields are converted: "33 47.1" is the
// single number 3347.1 under one_number and a refusal under two_numbers.
FieldReading read(std::string_view line, const Kinds& kinds) { return read_fields(line, kinds); }

// Widening a float to double is exact and %a prints every bit of the value, so two texts are equal
// exactly when the numbers have the same value and sign: +0 gives "0x0p+0" and -0 gives "-0x0p+0".
// A failure message then shows the exact values too.
std::string hex(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
  return buf;
}

// The want list needs one number for each entry of kinds, in field order; its length is checked
// before the values are.
struct NumberCase {
  const char* line;
  const Kinds& kinds;
  std::vector<float> want;
};

// Compares bit for bit, so that -0 is not taken for +0.
void expect_numbers(const NumberCase& c) {
  const FieldReading r = read(c.line, c.kinds);
  // ASSERT returns from this helper only, so a refused line ends its own case and the caller's
  // loop goes on with the next one.
  ASSERT_TRUE(r.accepted) << "\"" << c.line << "\" was refused";
  // The sizes must agree before the loop, which indexes both lists by the length of want.
  ASSERT_EQ(r.values.size(), c.want.size()) << c.line;
  for (std::size_t i = 0; i < c.want.size(); ++i) {
    EXPECT_EQ(r.values[i].kind, FieldKind::number_field) << c.line;
    EXPECT_EQ(hex(r.values[i].number), hex(c.want[i])) << "\"" << c.line << "\" field " << i;
  }
}

// Commas alone separate fields, and a field that is empty or blank reads as 0. So "," holds two
// zeros and ",," three, while an empty line still counts as one field and satisfies one_number.
TEST(ReadFields, splits_numbers_at_commas_with_blanks_around_them) {
  const NumberCase cases[] = {
      {"33,47.1", two_numbers, {33.0F, 47.1F}},
      {" 33 , 47.1 ", two_numbers, {33.0F, 47.1F}},
      {",", two_numbers, {0.0F, 0.0F}},
      {"118,5.95", two_numbers, {118.0F, 5.95F}},
      {"7,4,1982", three_numbers, {7.0F, 4.0F, 1982.0F}},
      {",,", three_numbers, {0.0F, 0.0F, 0.0F}},
      {"", one_number, {0.0F}},
      {"   ", one_number, {0.0F}},
  };
  for (const auto& c : cases) expect_numbers(c);
}

// Blanks inside a number are dropped, so "1 000" is 1000 and "- 2 . 5" is -2.5. E and D, in either
// case, start an exponent. Missing digits count as zero: "5E+" is 5 with exponent 0, and "E5" is 0
// with exponent 5. A zero result is +0 even after a minus sign.
TEST(ReadFields, reads_decimal_numbers_with_blanks_signs_and_exponents) {
  // The last entry is 1E-41, below the normal float range. Its expected value is 7136 steps of the
  // smallest float, 2^-149, so it also shows that tiny results are kept and not flushed to zero.
  const NumberCase cases[] = {
      {"1E3", one_number, {1000.0F}},
      {"1e3", one_number, {1000.0F}},
      {"1D3", one_number, {1000.0F}},
      {"1d3", one_number, {1000.0F}},
      {"1 E 3", one_number, {1000.0F}},
      {"1 000", one_number, {1000.0F}},
      {"- 2 . 5", one_number, {-2.5F}},
      {"33 47.1", one_number, {3347.1F}},
      {"+5", one_number, {5.0F}},
      {"1.5E+3", one_number, {1500.0F}},
      {"1.5e-3", one_number, {0.0015F}},
      {"1E + 3", one_number, {1000.0F}},
      {".5", one_number, {0.5F}},
      {"5.", one_number, {5.0F}},
      {"0.05", one_number, {0.05F}},
      {"5E", one_number, {5.0F}},
      {"5E+", one_number, {5.0F}},
      {"-", one_number, {0.0F}},
      {".", one_number, {0.0F}},
      {"E5", one_number, {0.0F}},
      {"-0", one_number, {0.0F}},
      {"- 0.0E7", one_number, {0.0F}},
      {"3.4E38", one_number, {3.4E38F}},
      {"3.4028235E38", one_number, {FLT_MAX}},
      {"-3.4028235E38", one_number, {-FLT_MAX}},
      {"12345678901234567890", one_number, {12345678901234567890.0F}},
      {"0.00000000000000000000000000000000000000001", one_number, {0x1.bep-137F}},
  };
  for (const auto& c : cases) expect_numbers(c);
}

// The conversion has two roundings, text to double and double to float, and the cases tell it from
// a direct one. The text 1.00000005960464478 lies just above 1 + 2^-24, so rounding straight to
// float would give 0x1.000002p0; the expected 1 comes only from going through double.
TEST(ReadFields, rounds_through_double_with_eighteen_significant_digits) {
  // Near the bottom of the range, half of the smallest float 2^-149 is about 7.006E-46, so 7E-46
  // falls to 0 and 8E-46 rises to 2^-149. For long integers, 1234567890123456789012345 keeps 18
  // digits and the other 7 become zeros, that is 123456789012345678 times 10^7.
  const NumberCase cases[] = {
      // Float ties go to even.
      {"16777217", one_number, {16777216.0F}},
      {"16777219", one_number, {16777220.0F}},
      // Just above the float midpoint 1 + 2^-24, but its nearest double is
      // the midpoint itself, which then rounds to even: 1.
      {"1.00000005960464478", one_number, {1.0F}},
      // Far enough above the midpoint for the double to lie above it.
      {"1.00000005960464489", one_number, {0x1.000002p0F}},
      // The same value with a 19th digit: only 18 count, so it is read as
      // 1.00000005960464488, whose double is the midpoint again.
      {"1.000000059604644887", one_number, {1.0F}},
      // Digits beyond the 18th still count as zeros for the magnitude.
      {"1234567890123456789012345", one_number, {1.2345679E24F}},
      {"0.0000123456789012345678999", one_number, {0x1.9e4094p-17F}},
      // Below the float range: the nearest float, down to zero, and never -0.
      {"1E-50", one_number, {0.0F}},
      {"-1E-50", one_number, {0.0F}},
      {"7E-46", one_number, {0.0F}},
      {"8E-46", one_number, {0x1p-149F}},
      {"-8E-46", one_number, {-0x1p-149F}},
      // Just below the rounding limit of the largest float.
      {"3.402823567797336E38", one_number, {FLT_MAX}},
  };
  for (const auto& c : cases) expect_numbers(c);
}

// The mark % limits the number to -32768 to 32767 and & to the signed 32-bit range, while ! and #
// leave these values as they are. The range is judged before the result is narrowed to float:
// 2147483647& is accepted and then becomes 2147483648.0F, yet 2147483648& is refused in the table
// of refusals further down.
TEST(ReadFields, applies_type_marks_that_follow_the_number_directly) {
  const NumberCase cases[] = {
      {"5%", one_number, {5.0F}},
      {"5!", one_number, {5.0F}},
      {"5#", one_number, {5.0F}},
      {"5.5!", one_number, {5.5F}},
      {"1E3#", one_number, {1000.0F}},
      {"40000&", one_number, {40000.0F}},
      {"-32768%", one_number, {-32768.0F}},
      {"32767%", one_number, {32767.0F}},
      {"- 1 2%", one_number, {-12.0F}},
      {"-0%", one_number, {0.0F}},
      {"2147483647&", one_number, {2147483648.0F}},
      {"-2147483648&", one_number, {-2147483648.0F}},
      {"5% , 6&", two_numbers, {5.0F, 6.0F}},
  };
  for (const auto& c : cases) expect_numbers(c);
}

// &H starts hexadecimal digits, and & or &O octal ones, so &17 is 1 * 8 + 7 = 15. The value picks
// the width, not the number of digits: &HFFFF fits 16 bits and reads -1, &H10000 does not and
// reads 65536, and the leading zeros of &H00000000FF neither widen it nor overflow.
TEST(ReadFields, reads_hexadecimal_and_octal_forms) {
  const NumberCase cases[] = {
      {"&H1F", one_number, {31.0F}},
      {"&h1f", one_number, {31.0F}},
      {"&17", one_number, {15.0F}},
      {"&O17", one_number, {15.0F}},
      {"&o17", one_number, {15.0F}},
      {"  &H10  ", one_number, {16.0F}},
      // Upper 16 bits zero: a signed 16-bit number.
      {"&HFFFF", one_number, {-1.0F}},
      {"&H8000", one_number, {-32768.0F}},
      {"&H7FFF", one_number, {32767.0F}},
      {"&177777", one_number, {-1.0F}},
      // Wider: a signed 32-bit number.
      {"&H10000", one_number, {65536.0F}},
      {"&HFFFFFFFF", one_number, {-1.0F}},
      {"&H80000000", one_number, {-2147483648.0F}},
      {"&H7FFFFFFF", one_number, {2147483648.0F}},
      {"&H00000000FF", one_number, {255.0F}},
      // A prefix with no digit reads 0.
      {"&H", one_number, {0.0F}},
      {"&", one_number, {0.0F}},
      {"&O", one_number, {0.0F}},
      // Type marks after a radix form.
      {"&H1F%", one_number, {31.0F}},
      {"&HFFFF%", one_number, {-1.0F}},
      {"&H10!", one_number, {16.0F}},
      {"&H10#", one_number, {16.0F}},
      {"&H10000&", one_number, {65536.0F}},
      {"&H1F,&17", two_numbers, {31.0F, 15.0F}},
  };
  for (const auto& c : cases) expect_numbers(c);
}

// A refusal carries a message instead of values, so a case names the message it expects.
struct RefusalCase {
  const char* line;
  const Kinds& kinds;
  RefusalMessage want;
};

// Fields are dealt with from left to right and the first problem decides the message, as the two
// orders of 1E39 and 5.5% show. Inside one field the mark is checked before the float range: 1E39%
// is a type mismatch, 1E39# an overflow.
TEST(ReadFields, refuses_malformed_lines_with_the_first_problem_met) {
  // For % and & the written form counts as well as the value: 5E0% and 5.% are whole numbers, but
  // the exponent or the point is enough for a mismatch. In the same way &HFFFF% is accepted as -1
  // while &HFFFFFFFF%, also -1 without its mark, is refused because it is wider than 16 bits.
  const RefusalCase cases[] = {
      // Wrong field count or text after a field: a plain refusal.
      {"33 47.1", two_numbers, RefusalMessage::plain},
      {"", two_numbers, RefusalMessage::plain},
      {"33,47.1,5", two_numbers, RefusalMessage::plain},
      {"7/4/1982", three_numbers, RefusalMessage::plain},
      {"7,4", three_numbers, RefusalMessage::plain},
      {"1.2.3", one_number, RefusalMessage::plain},
      {"12X", one_number, RefusalMessage::plain},
      {"ABC", one_number, RefusalMessage::plain},
      {"5-3", one_number, RefusalMessage::plain},
      {"+-5", one_number, RefusalMessage::plain},
      {"1E3-", one_number, RefusalMessage::plain},
      {"1E3.5", one_number, RefusalMessage::plain},
      {"1E3E4", one_number, RefusalMessage::plain},
      {"DEF", one_number, RefusalMessage::plain},
      {"A,B", one_text, RefusalMessage::plain},
      {"\"abc\"x", one_text, RefusalMessage::plain},
      {"\"abc\",x", one_text, RefusalMessage::plain},
      // A type mark must follow a digit directly, and only once.
      {"5 %", one_number, RefusalMessage::plain},
      {"5 !", one_number, RefusalMessage::plain},
      {"%", one_number, RefusalMessage::plain},
      {"-%", one_number, RefusalMessage::plain},
      {".%", one_number, RefusalMessage::plain},
      {"5%%", one_number, RefusalMessage::plain},
      {"5%X", one_number, RefusalMessage::plain},
      // Radix forms: first in the field, no blank inside, digits of the radix.
      {"-&H10", one_number, RefusalMessage::plain},
      {"+&17", one_number, RefusalMessage::plain},
      {"&H 1F", one_number, RefusalMessage::plain},
      {"&H1G", one_number, RefusalMessage::plain},
      {"&O8", one_number, RefusalMessage::plain},
      {"&H%", one_number, RefusalMessage::plain},
      {"&H1F.5", one_number, RefusalMessage::plain},
      // Too large for a float.
      {"1E39", one_number, RefusalMessage::overflow},
      {"1E400", one_number, RefusalMessage::overflow},
      {"-1E39", one_number, RefusalMessage::overflow},
      {"3.4028236E38", one_number, RefusalMessage::overflow},
      {"3.4028235677973366E38", one_number, RefusalMessage::overflow},
      {"99999999999999999999999999999999999999999", one_number, RefusalMessage::overflow},
      {"1E99999999999999999999", one_number, RefusalMessage::overflow},
      {"1E39#", one_number, RefusalMessage::overflow},
      {"1E39!", one_number, RefusalMessage::overflow},
      {"&H100000000", one_number, RefusalMessage::overflow},
      {"&H100000000&", one_number, RefusalMessage::overflow},
      {"&777777777777", one_number, RefusalMessage::overflow},
      // Converting is part of reading the field: it comes before the check
      // of what follows it.
      {"1E39X", one_number, RefusalMessage::overflow},
      {"1E39,5", one_number, RefusalMessage::overflow},
      {"X,1E39", two_numbers, RefusalMessage::plain},
      {"1E39,5.5%", two_numbers, RefusalMessage::overflow},
      {"5.5%,1E39", two_numbers, RefusalMessage::type_mismatch},
      // A mark not met, checked before any overflow.
      {"5.5%", one_number, RefusalMessage::type_mismatch},
      {"5.%", one_number, RefusalMessage::type_mismatch},
      {"5E0%", one_number, RefusalMessage::type_mismatch},
      {"5E%", one_number, RefusalMessage::type_mismatch},
      {"40000%", one_number, RefusalMessage::type_mismatch},
      {"-32769%", one_number, RefusalMessage::type_mismatch},
      {"1E39%", one_number, RefusalMessage::type_mismatch},
      {"2.5&", one_number, RefusalMessage::type_mismatch},
      {"2147483648&", one_number, RefusalMessage::type_mismatch},
      {"-2147483649&", one_number, RefusalMessage::type_mismatch},
      {"&H10000%", one_number, RefusalMessage::type_mismatch},
      {"&HFFFFFFFF%", one_number, RefusalMessage::type_mismatch},
      {"&H100000000%", one_number, RefusalMessage::type_mismatch},
  };
  for (const auto& c : cases) {
    const FieldReading r = read(c.line, c.kinds);
    // EXPECT lets the loop continue, so one run reports every wrong case and all three properties
    // of each.
    EXPECT_FALSE(r.accepted) << "\"" << c.line << "\" was accepted";
    EXPECT_EQ(r.refusal, c.want) << "\"" << c.line << "\"";
    // Fields read before the problem must not be left behind: "33,47.1,5" has two good numbers
    // when the third field is met, yet values has to be empty.
    EXPECT_TRUE(r.values.empty()) << "\"" << c.line << "\"";
  }
}

struct TextCase {
  const char* line;
  const Kinds& kinds;
  std::vector<std::string> want;
};

// An unquoted text loses its outer blanks but keeps inner ones, and a quote that is not its first
// character is plain text. A quoted text keeps everything between the quotes, commas and blanks
// included; without a closing quote it runs to the end of the line. Bytes above 0x7F pass through
// unchanged.
TEST(ReadFields, reads_quoted_and_unquoted_texts) {
  // A hexadecimal escape takes in every hexadecimal digit that follows. "\xE9t" ends at the t, but
  // a letter from a to f in that place would become part of the escape.
  const TextCase cases[] = {
      {"  hello  ", one_text, {"hello"}},
      {"", one_text, {""}},
      {"Y", one_text, {"Y"}},
      {" Y ", one_text, {"Y"}},
      {"W6XYZ  ", one_text, {"W6XYZ"}},
      {"\" Y \"", one_text, {" Y "}},
      {"  \"a, b \"  ", one_text, {"a, b "}},
      {"\"unclosed, to the end ", one_text, {"unclosed, to the end "}},
      {"\"\"", one_text, {""}},
      {"ab\"c", one_text, {"ab\"c"}},
      {"lower case", one_text, {"lower case"}},
      {"\xE9t\xE9", one_text, {"\xE9t\xE9"}},
      {"A,B", two_texts, {"A", "B"}},
      {"\"A,\" , B ", two_texts, {"A,", "B"}},
      {",", two_texts, {"", ""}},
  };
  for (const auto& c : cases) {
    const FieldReading r = read(c.line, c.kinds);
    // Here ASSERT stands in the test body itself, so the first refused line ends the whole test.
    ASSERT_TRUE(r.accepted) << "\"" << c.line << "\" was refused";
    ASSERT_EQ(r.values.size(), c.want.size()) << c.line;
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(r.values[i].kind, FieldKind::text_field) << c.line;
      EXPECT_EQ(r.values[i].text, c.want[i]) << "\"" << c.line << "\" field " << i;
    }
  }
}

// Each field follows the rule of its own kind: the blanks around the quoted text are skipped,
// while the blank inside 1 000 is dropped from the number.
TEST(ReadFields, reads_text_and_number_fields_in_one_line) {
  const Kinds mixed{FieldKind::text_field, FieldKind::number_field};
  const FieldReading r = read(" \"K1ABC\" , 1 000 ", mixed);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(r.values[0].text, "K1ABC");
  EXPECT_EQ(r.values[1].number, 1000.0F);
}

// This ties the printer to the reader: free_format_text must write enough digits for read_fields
// to return the identical float, compared bit for bit.
TEST(ReadFields, the_text_written_for_a_value_reads_back_as_that_value) {
  // Values the program stores and prints (seven digits at most, so that the
  // printed text identifies them), and some short decimals.
  const float values[] = {47.1F,  5.95F,    33.0F,    118.0F,   0.5F,   -0.25F,
                          1982.0F, 30147.5F, 6.28318F, -28.6F,  359.9F, 0.1F,
                          1E+07F, 1.5E-20F, 3.4E38F,  -7.0F,    0.0F,   0.6666667F};
  for (float v : values) {
    const std::string text = free_format_text(v);
    const FieldReading r = read(text, one_number);
    ASSERT_TRUE(r.accepted) << text;
    EXPECT_EQ(hex(r.values[0].number), hex(v)) << "\"" << text << "\"";
  }
  // Every four-digit mantissa over the float range.
  for (int exponent = -38; exponent <= 37; ++exponent) {
    for (int mantissa = 1000; mantissa <= 9999; mantissa += 13) {
      const std::string typed = std::to_string(mantissa) + "E" + std::to_string(exponent - 3);
      const FieldReading first = read(typed, one_number);
      ASSERT_TRUE(first.accepted) << typed;
      // The starting value is whatever the reader made of the typed text, so this loop checks only
      // that printing and reading again change nothing.
      const float v = first.values[0].number;
      const std::string text = free_format_text(v);
      const FieldReading again = read(text, one_number);
      ASSERT_TRUE(again.accepted) << text;
      // With tens of thousands of values, stopping at the first mismatch keeps the log readable.
      ASSERT_EQ(hex(again.values[0].number), hex(v)) << typed << " -> \"" << text << "\"";
    }
  }
}

// Case, trailing blanks and length all count. \xE9 and \xC9 are the small and capital form of one
// letter in Latin-1, and they must stay different.
TEST(SameText, compares_bytes_without_folding_or_trimming) {
  struct Case {
    std::string_view a, b;
    bool want;
  };
  const Case cases[] = {
      {"Y", "Y", true},   {"y", "Y", false},  {"YES", "Y", false},
      {"Y ", "Y", false}, {"", "", true},     {"", "N", false},
      {"W6XYZ", "W6XYZ", true}, {"\xE9", "\xE9", true}, {"\xE9", "\xC9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_text(c.a, c.b), c.want) << "\"" << c.a << "\" vs \"" << c.b << "\"";
  }
}

// Trimming belongs to read_fields, not to same_text: " Y " arrives as "Y" and matches, while the
// quoted "Y " keeps its blank and does not.
TEST(SameText, an_unquoted_answer_loses_its_blanks_a_quoted_one_keeps_them) {
  const FieldReading plain = read(" Y ", one_text);
  const FieldReading quoted = read("\"Y \"", one_text);
  ASSERT_TRUE(plain.accepted);
  ASSERT_TRUE(quoted.accepted);
  EXPECT_TRUE(same_text(plain.values[0].text, "Y"));
  EXPECT_FALSE(same_text(quoted.values[0].text, "Y"));
}

}  // namespace
}  // namespace moontrack
