// SPDX-License-Identifier: GPL-3.0-or-later
// Rows written through a template: "#" runs (with an optional point and a
// leading "+") are numeric fields, "&" is a text field, anything else is
// copied as it stands.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "textio/decimal_digits.h"
#include "textio/print_line.h"

namespace moontrack {

namespace {

// A field wider than its positions by at most this much is written whole
// after a "%"; a wider one goes into exponent form.
constexpr int widest_plain_excess = 4;

struct NumericField {
  int positions = 0;   // positions before the point, the "+" included
  int decimals = 0;    // "#" after the point; 0 without a point
  bool signed_field = false;  // a "+" asks for the sign of every value
};

struct TemplateField {
  std::size_t start = 0;  // first character of the field in the template
  std::size_t end = 0;    // one past its last character
  bool is_text = false;   // "&"
  NumericField numeric;   // when not is_text
};

std::size_t count_hashes(std::string_view tmpl, std::size_t from) {
  std::size_t i = from;
  while (i < tmpl.size() && tmpl[i] == '#') ++i;
  return i - from;
}

// The field starting at `at`, if one does.
std::optional<TemplateField> field_at(std::string_view tmpl, std::size_t at) {
  if (tmpl[at] == '&') return TemplateField{at, at + 1, true, {}};
  TemplateField f{at, at, false, {}};
  std::size_t i = at;
  if (tmpl[i] == '+') {
    if (i + 1 >= tmpl.size() || tmpl[i + 1] != '#') return std::nullopt;
    f.numeric.signed_field = true;
    f.numeric.positions = 1;
    ++i;
  }
  if (tmpl[i] != '#') return std::nullopt;
  std::size_t run = count_hashes(tmpl, i);
  f.numeric.positions += static_cast<int>(run);
  i += run;
  // The point belongs to the field only when decimals follow it.
  if (i + 1 < tmpl.size() && tmpl[i] == '.' && tmpl[i + 1] == '#') {
    run = count_hashes(tmpl, i + 1);
    f.numeric.decimals = static_cast<int>(run);
    i += 1 + run;
  }
  f.end = i;
  return f;
}

std::optional<TemplateField> next_field(std::string_view tmpl, std::size_t from) {
  for (std::size_t at = from; at < tmpl.size(); ++at) {
    if (auto f = field_at(tmpl, at)) return f;
  }
  return std::nullopt;
}

// The digit of d at the given power of ten ('0' outside its digits).
char digit_at(const DecimalDigits& d, int power) {
  const int top = integer_digit_count(d) - 1;  // power of the first digit
  const int index = top - power;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(index)];
}

// Digits of d from power `high` down to power `low`, inclusive.
std::string digits_between(const DecimalDigits& d, int high, int low) {
  std::string s;
  for (int power = high; power >= low; --power) s += digit_at(d, power);
  return s;
}

std::string decimal_places(const DecimalDigits& d, int decimals) {
  if (decimals == 0) return {};
  return "." + digits_between(d, -1, -decimals);
}

// A value far too wide for its field: "%", the sign (or a space), as many
// leading digits as the positions before the point less the sign's, the
// field's decimals, and a power of ten.
std::string exponent_field_text(const NumericField& f, const DecimalDigits& exact,
                                char sign) {
  int leading = f.positions - 1;
  // A one-position field without decimals would keep no digit at all.
  if (leading + f.decimals == 0) leading = 1;
  const DecimalDigits r = round_half_up(exact, leading + f.decimals);
  const int whole = integer_digit_count(r);
  const int top = whole - 1;
  std::string text = "%";
  text += sign == '\0' ? ' ' : sign;
  if (leading > 0) text += digits_between(r, top, top - leading + 1);
  if (f.decimals > 0) text += "." + digits_between(r, top - leading, top - leading - f.decimals + 1);
  return text + "E" + exponent_digits(whole - leading);
}

std::string numeric_field_text(const NumericField& f, float value) {
  const DecimalDigits exact = decimal_digits_16(value);
  // Decided before rounding: a small negative value keeps its minus sign.
  // A negative zero is not negative.
  char sign = '\0';
  if (value < 0.0F) {
    sign = '-';
  } else if (f.signed_field) {
    sign = '+';
  }
  const DecimalDigits r = round_half_up(exact, integer_digit_count(exact) + f.decimals);
  const int whole = is_zero(r) ? 0 : std::max(integer_digit_count(r), 0);
  int needed = whole + (sign != '\0' ? 1 : 0);

  std::string integer_part = digits_between(r, whole - 1, 0);
  if (needed <= f.positions) {
    if (whole == 0 && needed < f.positions) {
      integer_part = "0";
      ++needed;
    }
    std::string text(static_cast<std::size_t>(f.positions - needed), ' ');
    if (sign != '\0') text += sign;
    return text + integer_part + decimal_places(r, f.decimals);
  }
  if (needed - f.positions <= widest_plain_excess) {
    std::string text = "%";
    if (sign != '\0') text += sign;
    return text + integer_part + decimal_places(r, f.decimals);
  }
  return exponent_field_text(f, exact, sign);
}

// Powers of ten for the short cut below.
constexpr std::int64_t short_powers[] = {1, 10, 100, 1000, 10000};
constexpr int short_max_decimals = 4;
constexpr float short_max_magnitude = 1.0e8F;

// The field text of a value a few digits long, written to `out` without the
// exact decimal expansion; returns its length, or 0 where the expansion must
// decide (many decimals, a large value, a value near a rounding midpoint of
// the field, exponent form).
//
// Why it gives the same text: with v x 10^decimals within 0.4 of a whole
// number k, the value's 16-digit decimal differs from v by less than 10^-8
// for |v| < 10^8, so rounding it half up at the field's decimals gives k
// too. The sign, the leading "0" and the "%" of a slightly too wide value
// follow numeric_field_text.
std::size_t short_field_text(const NumericField& f, float value, char* out) {
  if (f.decimals > short_max_decimals || !(std::fabs(value) < short_max_magnitude)) return 0;
  // Exact in double: 24 bits times at most 14.
  const double scaled = std::fabs(static_cast<double>(value)) *
                        static_cast<double>(short_powers[f.decimals]);
  // Below 2^51, adding and taking away 1.5 x 2^52 rounds to a whole number.
  constexpr double shift = 0x1.8p52;
  const double nearest = (scaled + shift) - shift;
  if (!(std::fabs(scaled - nearest) < 0.4)) return 0;
  const auto k = static_cast<std::int64_t>(nearest);
  const std::int64_t integer = k / short_powers[f.decimals];
  std::int64_t fraction = k % short_powers[f.decimals];

  char sign = '\0';
  if (value < 0.0F) {
    sign = '-';
  } else if (f.signed_field) {
    sign = '+';
  }
  char digits[24];
  int whole = 0;
  for (std::int64_t i = integer; i != 0; i /= 10) digits[whole++] = static_cast<char>('0' + i % 10);
  int needed = whole + (sign != '\0' ? 1 : 0);
  std::size_t n = 0;
  bool leading_zero = false;
  if (needed <= f.positions) {
    if (whole == 0 && needed < f.positions) {
      leading_zero = true;
      ++needed;
    }
    for (int i = needed; i < f.positions; ++i) out[n++] = ' ';
  } else if (needed - f.positions <= widest_plain_excess) {
    out[n++] = '%';
  } else {
    return 0;
  }
  if (sign != '\0') out[n++] = sign;
  if (leading_zero) out[n++] = '0';
  while (whole > 0) out[n++] = digits[--whole];
  if (f.decimals > 0) {
    out[n++] = '.';
    for (int i = f.decimals - 1; i >= 0; --i) {
      out[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    n += static_cast<std::size_t>(f.decimals);
  }
  return n;
}

// The integer writer: a field's text for a value given as a whole number of
// the field's last decimal place, in fields of at most one decimal, for
// values of at most five digits that fit the field; 0 where it leaves the
// field to the general formatter.
//
// Why it gives the same text as numeric_field_text for the float nearest to
// units / 10^decimals: that float's 16-digit decimal, rounded half up at the
// field's decimals, is `units` again (the float is within a relative 2^-24
// of it, far less than half a unit), and the sign is that of the float,
// which is negative exactly when units is. The layout rules are those of
// numeric_field_text. The template tests check every units value of the
// row's field shapes against the general formatter.
constexpr std::int32_t units_limit = 99999;
constexpr int units_max_decimals = 1;

std::size_t units_field_text(const NumericField& f, std::int32_t units, char* out) {
  if (f.decimals > units_max_decimals || units < -units_limit || units > units_limit) return 0;
  const bool negative = units < 0;
  std::int32_t magnitude = negative ? -units : units;
  char fraction = '\0';
  if (f.decimals == 1) {
    fraction = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  char sign = '\0';
  if (negative) {
    sign = '-';
  } else if (f.signed_field) {
    sign = '+';
  }
  char digits[8];
  int whole = 0;
  for (std::int32_t i = magnitude; i != 0; i /= 10) digits[whole++] = static_cast<char>('0' + i % 10);
  int needed = whole + (sign != '\0' ? 1 : 0);
  if (needed > f.positions) return 0;
  bool leading_zero = false;
  if (whole == 0 && needed < f.positions) {
    leading_zero = true;
    ++needed;
  }
  std::size_t n = 0;
  for (int i = needed; i < f.positions; ++i) out[n++] = ' ';
  if (sign != '\0') out[n++] = sign;
  if (leading_zero) out[n++] = '0';
  while (whole > 0) out[n++] = digits[--whole];
  if (f.decimals == 1) {
    out[n++] = '.';
    out[n++] = fraction;
  }
  return n;
}

NumericField numeric_of(const TemplateLayout::Field& f) {
  return NumericField{f.positions, f.decimals, f.signed_field};
}

// A line in the making: characters gather here and go to the stream in runs.
struct LineBuffer {
  TextStream& stream;
  char chars[256];
  std::size_t size = 0;

  void flush() {
    put_chars(stream, chars, size);
    size = 0;
  }
  void append(const char* text, std::size_t count) {
    if (size + count > sizeof chars) {
      flush();
      if (count > sizeof chars) {
        put_chars(stream, text, count);
        return;
      }
    }
    std::copy(text, text + count, chars + size);
    size += count;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
};

void append_number(LineBuffer& line, const TemplateLayout::Field& field, const TemplateValue& v) {
  const NumericField f = numeric_of(field);
  char text[48];
  if (v.units != TemplateValue::no_units) {
    const std::size_t n = units_field_text(f, v.units, text);
    if (n > 0) {
      line.append(text, n);
      return;
    }
  }
  const float value = v.number;
  const std::size_t n = short_field_text(f, value, text);
  if (n > 0) {
    line.append(text, n);
  } else {
    line.append(numeric_field_text(f, value));
  }
}

// A table row where every value fills its field exactly: numbers given in
// units that the integer writer writes (its text is then as wide as the
// field) and texts as long as their field. The template is copied whole and
// each field overwritten in place, then the line goes to the stream in one
// run and is ended: the same characters as the field-by-field path, with
// fewer copies. False, with nothing written, where a value does not qualify.
bool fill_fixed_width(TextStream& stream, const TemplateLayout& layout,
                      std::initializer_list<TemplateValue> values) {
  // Only with a value for every field, and at least one, is the whole
  // template written.
  if (values.size() == 0 || values.size() != layout.field_count || layout.padded_size == 0) {
    return false;
  }
  // A copy of constant length (no library call for these few bytes).
  char chars[TemplateLayout::padded_capacity];
  std::memcpy(chars, layout.padded, sizeof chars);
  std::size_t i = 0;
  for (const TemplateValue& v : values) {
    const TemplateLayout::Field& f = layout.fields[i++];
    const std::size_t width = static_cast<std::size_t>(f.end - f.start);
    if (v.is_text) {
      if (v.text.size() != width) return false;
      for (std::size_t k = 0; k < width; ++k) chars[f.start + k] = v.text[k];
    } else {
      // The integer writer writes nothing where the value does not fit, and
      // exactly the field's width where it does: in place.
      if (v.units == TemplateValue::no_units) return false;
      if (units_field_text(numeric_of(f), v.units, chars + f.start) != width) return false;
    }
  }
  put_chars(stream, chars, layout.padded_size);
  put_line_end(stream);
  return true;
}

std::optional<TemplateField> numeric_field_of(std::string_view field) {
  std::optional<TemplateField> f;
  if (!field.empty()) f = field_at(field, 0);
  if (!f || f->is_text || f->end != field.size()) {
    throw std::invalid_argument("not a numeric template field: " + std::string(field));
  }
  return f;
}

}  // namespace

std::string template_field_text(std::string_view field, float value) {
  const std::optional<TemplateField> f = numeric_field_of(field);
  char text[48];
  const std::size_t n = short_field_text(f->numeric, value, text);
  if (n > 0) return std::string(text, n);
  return numeric_field_text(f->numeric, value);
}

std::string template_field_text_of_units(std::string_view field, std::int32_t units) {
  const std::optional<TemplateField> f = numeric_field_of(field);
  char text[48];
  return std::string(text, units_field_text(f->numeric, units, text));
}

std::string template_field_text_by_expansion(std::string_view field, float value) {
  return numeric_field_text(numeric_field_of(field)->numeric, value);
}

TemplateLayout template_layout(std::string_view tmpl) {
  if (tmpl.size() > 0xFFFFU) throw std::invalid_argument("template too long");
  TemplateLayout layout;
  layout.tmpl = tmpl;
  if (tmpl.size() <= TemplateLayout::padded_capacity) {
    std::copy(tmpl.begin(), tmpl.end(), layout.padded);
    layout.padded_size = tmpl.size();
  }
  for (std::size_t pos = 0;;) {
    const std::optional<TemplateField> f = next_field(tmpl, pos);
    if (!f) break;
    if (layout.field_count == TemplateLayout::max_fields) {
      throw std::invalid_argument("too many template fields");
    }
    TemplateLayout::Field& out = layout.fields[layout.field_count++];
    out.start = static_cast<std::uint16_t>(f->start);
    out.end = static_cast<std::uint16_t>(f->end);
    out.is_text = f->is_text;
    out.signed_field = f->numeric.signed_field;
    out.positions = static_cast<std::int16_t>(f->numeric.positions);
    out.decimals = static_cast<std::int16_t>(f->numeric.decimals);
    pos = f->end;
  }
  return layout;
}

void print_template_line(TextStream& stream, const TemplateLayout& layout,
                         std::initializer_list<TemplateValue> values) {
  // The values are matched to the fields before anything is written, so a
  // mismatch (a program error: templates and their callers are constants)
  // leaves no half-written row.
  if (values.size() > layout.field_count) throw std::invalid_argument("more values than template fields");
  std::size_t i = 0;
  for (const TemplateValue& v : values) {
    if (layout.fields[i++].is_text != v.is_text) {
      throw std::invalid_argument("value does not match its template field");
    }
  }

  const std::string_view tmpl = layout.tmpl;
  if (fill_fixed_width(stream, layout, values)) return;
  LineBuffer line{stream, {}, 0};
  std::size_t pos = 0;
  i = 0;
  for (const TemplateValue& v : values) {
    const TemplateLayout::Field& f = layout.fields[i++];
    line.append(tmpl.substr(pos, f.start - pos));
    if (v.is_text) {
      line.append(v.text);
    } else {
      append_number(line, f, v);
    }
    // The literal text behind the field, up to the next field.
    pos = i < layout.field_count ? layout.fields[i].start : tmpl.size();
    line.append(tmpl.substr(f.end, pos - f.end));
  }
  line.flush();
  put_line_end(stream);
}

void print_template_line(TextStream& stream, std::string_view tmpl,
                         std::initializer_list<TemplateValue> values) {
  print_template_line(stream, template_layout(tmpl), values);
}

}  // namespace moontrack
