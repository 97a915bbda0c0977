// SPDX-License-Identifier: GPL-3.0-or-later
// free_format_text and template_field_text for arbitrary float bit patterns.
// Input: four bytes of the float (little-endian), then two bytes that shape a
// numeric field: an optional "+", 1 to 12 "#" before the point and,
// optionally, a point and 1 to 9 "#" after it.
//
// Properties:
//  - the free-format text is 3 to 14 characters: the sign position ("-" only
//    for a negative value), digits, a point or an exponent, one space;
//  - read back by read_fields as a number it gives the float strtod gives
//    for the same text, and that lies within the rounding to 7 significant
//    digits of the value; a value of at most 7 significant digits comes
//    back as the same float;
//  - a template field text is never shorter than its field, exactly as long
//    when it does not start with "%", and a field that fits reads back
//    within the rounding at its decimals;
//  - an infinity or a NaN raises a RunFailure and nothing else.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "textio/decimal_digits.h"
#include "textio/print_line.h"
#include "textio/read_fields.h"
#include "numeric/run_failure.h"

namespace moontrack::fuzz {
namespace {

constexpr std::array<FieldKind, 1> one_number = {FieldKind::number_field};

// Half a unit in the last place of a float of magnitude near `x`.
long double half_float_ulp(long double x) {
  const float f = static_cast<float>(std::fabs(x));
  const float up = std::nextafter(f, std::numeric_limits<float>::infinity());
  return (static_cast<long double>(up) - static_cast<long double>(f)) / 2.0L;
}

// Power of ten of the first significant digit of a non-zero value.
int leading_power(float value) {
  const DecimalDigits d = decimal_digits_16(value);
  return integer_digit_count(d) - 1;
}

template <class Detail>
float read_back(const std::string& text, const Detail& detail) {
  const FieldReading r = read_fields(text, one_number);
  require(r.accepted, "a number text reads back as a number", detail);
  return r.values[0].number;
}

void check_free_format(float value) {
  const std::string text = free_format_text(value);
  const auto detail = [&] { return "value " + std::to_string(value) + " text [" + shown(text) + "]"; };
  require(text.size() >= 3 && text.size() <= 14, "free format is 3 to 14 characters", detail);
  require(text.back() == ' ', "free format ends with one space", detail);
  require(text[0] == (value < 0.0F ? '-' : ' '), "the sign position", detail);
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    require(std::strchr("0123456789.E+-", text[i]) != nullptr && text[i] != '\0',
            "free format body is digits, point and exponent", detail);
  }

  const float back = read_back(text, detail);
  float want = static_cast<float>(std::strtod(text.c_str(), nullptr));
  if (want == 0.0F) want = 0.0F;
  require(std::memcmp(&back, &want, sizeof back) == 0,
          "read back as strtod and a narrowing read the text", detail);

  if (value == 0.0F) {
    require(back == 0.0F, "zero reads back as zero", detail);
    return;
  }
  const long double v = value;
  const long double b = back;
  const int lead = leading_power(value);
  // Rounding to 16 digits and then to 7 moves the value by at most half a
  // unit of the 7th digit plus half a unit of the 16th; reading rounds to
  // the nearest float.
  const long double digit_bound = 0.5L * std::pow(10.0L, lead - 6) + 0.5L * std::pow(10.0L, lead - 15);
  const long double bound = digit_bound * (1.0L + 1e-12L) + half_float_ulp(std::fmax(std::fabs(v), std::fabs(b)));
  require(std::fabs(b - v) <= bound, "read back within the 7-digit rounding", detail);
  if (exact_decimal(value).digits.size() <= 7) {
    require(back == value, "a value of at most 7 digits reads back as the same float", detail);
  }
}

void check_template_field(float value, std::uint8_t shape_a, std::uint8_t shape_b) {
  const bool plus = (shape_b & 0x80) != 0;
  const int before = 1 + shape_a % 12;
  const bool point = (shape_b & 1) != 0;
  const int decimals = point ? 1 + (shape_b >> 1) % 9 : 0;
  std::string field = plus ? "+" : "";
  field.append(static_cast<std::size_t>(before), '#');
  if (point) {
    field += '.';
    field.append(static_cast<std::size_t>(decimals), '#');
  }

  const std::string text = template_field_text(field, value);
  const auto detail = [&] {
    return "value " + std::to_string(value) + " field [" + field + "] text [" + shown(text) + "]";
  };
  require(text.size() >= field.size(), "a field text is never shorter than its field", detail);
  const bool too_wide = text[0] == '%';
  if (too_wide) {
    require(text.size() > field.size(), "a value marked too wide is wider than its field", detail);
  } else {
    require(text.size() == field.size(), "a value that fits fills its field exactly", detail);
  }
  if (value < 0.0F) require(text.find('-') != std::string::npos, "a negative value keeps its sign", detail);
  if (plus && value > 0.0F) require(text.find('+') != std::string::npos, "a signed field shows +", detail);
  // Up to four positions too wide the digits are still written in full; the
  // exponent form beyond that keeps fewer digits than the decimals ask for.
  if (text.find('E') != std::string::npos) return;

  const float back = read_back(too_wide ? text.substr(1) : text, detail);
  if (value == 0.0F) {
    require(back == 0.0F, "zero reads back as zero", detail);
    return;
  }
  const long double v = value;
  const long double b = back;
  const long double digit_bound =
      0.5L * std::pow(10.0L, -decimals) + 0.5L * std::pow(10.0L, leading_power(value) - 15);
  const long double bound = digit_bound * (1.0L + 1e-12L) + half_float_ulp(std::fmax(std::fabs(v), std::fabs(b)));
  require(std::fabs(b - v) <= bound, "a field reads back within the rounding at its decimals", detail);
}

}  // namespace
}  // namespace moontrack::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace moontrack;
  using namespace moontrack::fuzz;
  if (size < 4) return -1;
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | data[i];
  float value = 0.0F;
  std::memcpy(&value, &bits, sizeof value);
  const std::uint8_t shape_a = size > 4 ? data[4] : 0;
  const std::uint8_t shape_b = size > 5 ? data[5] : 0;

  if (!std::isfinite(value)) {
    // Never produced by a run; the formatting refuses such a value outright.
    bool raised = false;
    try {
      (void)free_format_text(value);
    } catch (const RunFailure&) {
      raised = true;
    }
    require(raised, "a non-finite value raises a failure");
    return 0;
  }
  check_free_format(value);
  check_template_field(value, shape_a, shape_b);
  return 0;
}
