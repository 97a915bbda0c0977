// Rows written through a template: "#" runs (with an optional point and a
// leading "+") are numeric fields, "&" is a text field, anything else is
// copied as it stands.

#include <algorithm>
#include <cstddef>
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

void put_range(TextStream& stream, std::string_view tmpl, std::size_t from, std::size_t to) {
  put_text(stream, tmpl.substr(from, to - from));
}

}  // namespace

std::string template_field_text(std::string_view field, float value) {
  std::optional<TemplateField> f;
  if (!field.empty()) f = field_at(field, 0);
  if (!f || f->is_text || f->end != field.size()) {
    throw std::invalid_argument("not a numeric template field: " + std::string(field));
  }
  return numeric_field_text(f->numeric, value);
}

void print_template_line(TextStream& stream, std::string_view tmpl,
                         std::initializer_list<TemplateValue> values) {
  // The values are matched to the fields before anything is written, so a
  // mismatch (a program error: templates and their callers are constants)
  // leaves no half-written row.
  std::size_t pos = 0;
  for (const TemplateValue& v : values) {
    std::optional<TemplateField> f = next_field(tmpl, pos);
    if (!f) throw std::invalid_argument("more values than template fields");
    if (f->is_text != v.is_text) throw std::invalid_argument("value does not match its template field");
    pos = f->end;
  }

  pos = 0;
  for (const TemplateValue& v : values) {
    const TemplateField f = *next_field(tmpl, pos);
    put_range(stream, tmpl, pos, f.start);
    if (v.is_text) {
      put_text(stream, v.text);
    } else {
      put_text(stream, numeric_field_text(f.numeric, v.number));
    }
    // The literal text behind the field, up to the next field.
    const std::optional<TemplateField> after = next_field(tmpl, f.end);
    pos = after ? after->start : tmpl.size();
    put_range(stream, tmpl, f.end, pos);
  }
  put_line_end(stream);
}

}  // namespace moontrack
