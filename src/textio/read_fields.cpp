// SPDX-License-Identifier: GPL-3.0-or-later
#include "textio/read_fields.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "numeric/checked_arith.h"

namespace moontrack {

namespace {

constexpr char blank = ' ';

// Only this many significant digits of a decimal number count; later digits
// count as zeros.
constexpr std::size_t significant_digit_limit = 18;

// An exponent beyond this magnitude over- or underflows whatever the digits
// are (an answer holds at most 255 characters); capping it keeps the
// arithmetic in range.
constexpr long exponent_cap = 100000;

// The midpoint between the largest float (3.4028235E+38) and 2^128: a double
// at or above it rounds to infinity when narrowed, so the number overflows.
constexpr double float_rounding_limit = 0x1.ffffffp127;

// Limits of the integer type marks.
constexpr double int16_low = -32768.0;
constexpr double int16_high = 32767.0;
constexpr double int32_low = -2147483648.0;
constexpr double int32_high = 2147483647.0;

// Reading position in the answer line.
struct Cursor {
  std::string_view line;
  std::size_t pos = 0;
};

bool at_end(const Cursor& c) { return c.pos >= c.line.size(); }
char peek(const Cursor& c) { return at_end(c) ? '\0' : c.line[c.pos]; }

void skip_blanks(Cursor& c) {
  while (!at_end(c) && c.line[c.pos] == blank) ++c.pos;
}

// Position of the next non-blank character at or after `pos`.
std::size_t next_non_blank(std::string_view line, std::size_t pos) {
  while (pos < line.size() && line[pos] == blank) ++pos;
  return pos;
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool is_exponent_letter(char ch) { return ch == 'E' || ch == 'e' || ch == 'D' || ch == 'd'; }
bool is_type_mark(char ch) { return ch == '!' || ch == '#' || ch == '%' || ch == '&'; }

// A number field's outcome: its value, or the refusal it causes.
struct NumberReading {
  RefusalMessage refusal = RefusalMessage::none;
  float value = 0.0F;
};

NumberReading refused(RefusalMessage why) { return {why, 0.0F}; }

// The float of an answer's number.
//
// Given:  value   double, the number's nearest double (may be HUGE_VAL)
// Returns: the nearest float (ties to even), or the refusal Overflow.
// Notes:
//  1. Overflow when the rounding would pass 3.4028235E+38, that is from the
//     midpoint between the largest float and 2^128 on.
//  2. A value too small gives a subnormal or zero; a zero is always +0.
NumberReading narrowed(double value) {
  if (!(std::fabs(value) < float_rounding_limit)) return refused(RefusalMessage::overflow);
  const float f = store(static_cast<ext>(value));
  return {RefusalMessage::none, f == 0.0F ? 0.0F : f};
}

// The characters of a decimal number as read: significant digits and the
// power of ten of the last one, plus what the type marks need to know.
struct DecimalText {
  bool negative = false;
  std::string digits;            // up to 18 significant digits, no leading zeros
  long power = 0;                // value = digits x 10^power
  bool any_digit = false;        // a digit stood anywhere in the number
  bool has_point = false;
  bool has_exponent = false;
};

// The nearest double of a decimal number.
//
// Given:  d   DecimalText, at most 18 significant digits and their power of ten
// Returns: the signed nearest double; HUGE_VAL beyond the double range.
// Notes:
//  1. The text "digits e power" is converted with strtod, which rounds
//     correctly; it has no decimal point, so the locale plays no part.
//  2. No digits: zero.
double decimal_value(const DecimalText& d) {
  if (d.digits.empty()) return 0.0;
  const std::string text = d.digits + "e" + std::to_string(d.power);
  const double magnitude = std::strtod(text.c_str(), nullptr);
  return d.negative ? -magnitude : magnitude;
}

// Reads sign, digits, point and exponent, ignoring blanks between them. On
// return `c.pos` is just after the number's last character (blanks after it
// are not consumed, so a type mark can be told to follow directly).
DecimalText scan_decimal(Cursor& c) {
  DecimalText d;
  bool sign_allowed = true;
  long exponent = 0;
  bool exponent_negative = false;
  bool exponent_sign_allowed = false;

  for (;;) {
    const std::size_t next = next_non_blank(c.line, c.pos);
    if (next >= c.line.size()) break;
    const char ch = c.line[next];
    if (!d.has_exponent) {
      if (sign_allowed && (ch == '+' || ch == '-')) {
        d.negative = (ch == '-');
      } else if (is_digit(ch)) {
        d.any_digit = true;
        if (d.digits.empty() && ch == '0') {
          if (d.has_point) --d.power;  // a leading zero after the point
        } else if (d.digits.size() < significant_digit_limit) {
          d.digits.push_back(ch);
          if (d.has_point) --d.power;
        } else if (!d.has_point) {
          ++d.power;  // a digit beyond the 18th counts as a zero
        }
      } else if (ch == '.' && !d.has_point) {
        d.has_point = true;
      } else if (is_exponent_letter(ch)) {
        d.has_exponent = true;
        exponent_sign_allowed = true;
      } else {
        break;
      }
      sign_allowed = false;
    } else {
      if (exponent_sign_allowed && (ch == '+' || ch == '-')) {
        exponent_negative = (ch == '-');
      } else if (is_digit(ch)) {
        d.any_digit = true;
        if (exponent < exponent_cap) exponent = exponent * 10 + (ch - '0');
      } else {
        break;
      }
      exponent_sign_allowed = false;
    }
    c.pos = next + 1;
  }
  d.power += exponent_negative ? -exponent : exponent;
  return d;
}

NumberReading read_decimal(Cursor& c) {
  const DecimalText d = scan_decimal(c);
  const double value = decimal_value(d);
  const char mark = peek(c);
  if (d.any_digit && is_type_mark(mark)) {
    ++c.pos;
    if (mark == '%' || mark == '&') {
      const bool whole = !d.has_point && !d.has_exponent;
      const double low = mark == '%' ? int16_low : int32_low;
      const double high = mark == '%' ? int16_high : int32_high;
      if (!whole || value < low || value > high) return refused(RefusalMessage::type_mismatch);
    }
  }
  return narrowed(value);
}

int radix_digit(char ch, int radix) {
  int v = 99;
  if (ch >= '0' && ch <= '9') v = ch - '0';
  if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
  return v < radix ? v : -1;
}

// "&H" hexadecimal, "&O" or a bare "&" octal; `c.pos` is at the "&". No blank
// may stand inside. A value whose upper 16 bits are zero is a signed 16-bit
// number, any other a signed 32-bit one; more than 32 bits overflow.
NumberReading read_radix(Cursor& c) {
  ++c.pos;
  int radix = 8;
  const char prefix = peek(c);
  if (prefix == 'H' || prefix == 'h') {
    radix = 16;
    ++c.pos;
  } else if (prefix == 'O' || prefix == 'o') {
    ++c.pos;
  }
  constexpr std::uint64_t limit_32_bits = 0xFFFFFFFFu;
  std::uint64_t bits = 0;
  bool any_digit = false;
  bool too_wide = false;
  while (!at_end(c)) {
    const int v = radix_digit(c.line[c.pos], radix);
    if (v < 0) break;
    any_digit = true;
    bits = bits * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(v);
    if (bits > limit_32_bits) {
      too_wide = true;
      bits = limit_32_bits + 1;  // keeps the product in range; the value is refused anyway
    }
    ++c.pos;
  }
  const bool fits_16_bits = !too_wide && bits <= 0xFFFFu;
  const char mark = peek(c);
  if (any_digit && is_type_mark(mark)) {
    ++c.pos;
    if (mark == '%' && !fits_16_bits) return refused(RefusalMessage::type_mismatch);
  }
  if (too_wide) return refused(RefusalMessage::overflow);
  std::int64_t value = static_cast<std::int64_t>(bits);
  if (fits_16_bits) {
    if (value >= 0x8000) value -= 0x10000;
  } else if (value >= 0x80000000LL) {
    value -= 0x100000000LL;
  }
  return narrowed(static_cast<double>(value));
}

NumberReading read_number_field(Cursor& c) {
  skip_blanks(c);
  if (peek(c) == '&') return read_radix(c);
  return read_decimal(c);
}

// A text field: quoted (up to the closing quote, or the end of the line) or
// unquoted (up to a comma or the end, trailing blanks removed).
std::string read_text_field(Cursor& c) {
  skip_blanks(c);
  if (peek(c) == '"') {
    const std::size_t first = c.pos + 1;
    std::size_t close = c.line.find('"', first);
    if (close == std::string_view::npos) {
      c.pos = c.line.size();
      return std::string(c.line.substr(first));
    }
    c.pos = close + 1;
    return std::string(c.line.substr(first, close - first));
  }
  const std::size_t first = c.pos;
  std::size_t stop = c.line.find(',', first);
  if (stop == std::string_view::npos) stop = c.line.size();
  c.pos = stop;
  std::size_t last = stop;
  while (last > first && c.line[last - 1] == blank) --last;
  return std::string(c.line.substr(first, last - first));
}

FieldReading refusal(RefusalMessage why) { return FieldReading{false, why, {}}; }

}  // namespace

FieldReading read_fields(std::string_view line, std::span<const FieldKind> kinds) {
  Cursor c{line, 0};
  std::vector<FieldValue> values;
  values.reserve(kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    FieldValue v;
    v.kind = kinds[i];
    if (kinds[i] == FieldKind::text_field) {
      v.text = read_text_field(c);
    } else {
      const NumberReading n = read_number_field(c);
      if (n.refusal != RefusalMessage::none) return refusal(n.refusal);
      v.number = n.value;
    }
    values.push_back(std::move(v));

    skip_blanks(c);
    const bool last = i + 1 == kinds.size();
    if (last) {
      if (!at_end(c)) return refusal(RefusalMessage::plain);
    } else {
      if (peek(c) != ',') return refusal(RefusalMessage::plain);
      ++c.pos;
    }
  }
  return FieldReading{true, RefusalMessage::none, std::move(values)};
}

bool same_text(std::string_view a, std::string_view b) { return a == b; }

}  // namespace moontrack
