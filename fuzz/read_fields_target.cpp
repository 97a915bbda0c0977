// SPDX-License-Identifier: GPL-3.0-or-later
// read_fields against every question shape the dialogue uses: one text, one
// number, two numbers, three numbers. The input is one answer line.
//
// Properties:
//  - an accepted line gives exactly one value per field, of the field's kind;
//    a refused line gives none, and only a refusal carries a message;
//  - numbers are finite floats and never a negative zero;
//  - reading the same line again gives the same result, bit for bit;
//  - the one-text shape follows the text rules exactly: unquoted, the line
//    with its blanks trimmed and refused when it holds a comma; quoted, the
//    text up to the closing quote (or the line's end) with only blanks after;
//  - for lines made only of digits, signs, points, exponent letters, commas
//    and blanks, the blanks change nothing;
//  - a plain decimal number of at most 17 digits reads as the nearest float
//    of its nearest double, as strtod and a narrowing give it.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "textio/read_fields.h"

namespace moontrack::fuzz {
namespace {

constexpr FieldKind text_kind = FieldKind::text_field;
constexpr FieldKind number_kind = FieldKind::number_field;

constexpr std::array<FieldKind, 1> one_text = {text_kind};
constexpr std::array<FieldKind, 1> one_number = {number_kind};
constexpr std::array<FieldKind, 2> two_numbers = {number_kind, number_kind};
constexpr std::array<FieldKind, 3> three_numbers = {number_kind, number_kind, number_kind};

std::uint32_t bits_of(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

bool same_reading(const FieldReading& a, const FieldReading& b) {
  if (a.accepted != b.accepted || a.refusal != b.refusal || a.values.size() != b.values.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    const FieldValue& x = a.values[i];
    const FieldValue& y = b.values[i];
    if (x.kind != y.kind || x.text != y.text || bits_of(x.number) != bits_of(y.number)) return false;
  }
  return true;
}

std::string describe(const FieldReading& r) {
  std::string out = r.accepted ? "accepted:" : "refused(" + std::to_string(static_cast<int>(r.refusal)) + ")";
  for (const FieldValue& v : r.values) {
    out += v.kind == FieldKind::text_field ? " text[" + shown(v.text) + "]"
                                           : " number[" + std::to_string(v.number) + "]";
  }
  return out;
}

FieldReading checked_reading(std::string_view line, std::span<const FieldKind> kinds) {
  const FieldReading r = read_fields(line, kinds);
  const auto detail = [&] { return "line [" + shown(line) + "] " + describe(r); };
  require(r.accepted == (r.refusal == RefusalMessage::none), "accepted exactly when no refusal", detail);
  if (!r.accepted) {
    require(r.values.empty(), "a refused line hands over no value", detail);
  } else {
    require(r.values.size() == kinds.size(), "one value per asked field", detail);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const FieldValue& v = r.values[i];
      require(v.kind == kinds[i], "values of the asked kinds", detail);
      if (v.kind == FieldKind::number_field) {
        require(std::isfinite(v.number), "numbers are finite", detail);
        require(!(v.number == 0.0F && std::signbit(v.number)), "a zero is never negative", detail);
      }
    }
  }
  require(same_reading(r, read_fields(line, kinds)), "reading twice gives the same result", detail);
  return r;
}

// The one-text shape, worked out from the text rules alone.
void check_text_rules(std::string_view line, const FieldReading& r) {
  const auto detail = [&] { return "line [" + shown(line) + "] " + describe(r); };
  std::size_t first = 0;
  while (first < line.size() && line[first] == ' ') ++first;
  bool want_accepted = true;
  std::string want;
  if (first < line.size() && line[first] == '"') {
    const std::size_t close = line.find('"', first + 1);
    if (close == std::string_view::npos) {
      want = line.substr(first + 1);
    } else {
      want = line.substr(first + 1, close - first - 1);
      for (std::size_t i = close + 1; i < line.size(); ++i) {
        if (line[i] != ' ') want_accepted = false;
      }
    }
  } else {
    if (line.find(',') != std::string_view::npos) want_accepted = false;
    std::size_t last = line.size();
    while (last > first && line[last - 1] == ' ') --last;
    want = line.substr(first, last - first);
    if (want_accepted) {
      require(want.empty() || (want.front() != ' ' && want.back() != ' '),
              "an unquoted text has no leading or trailing blanks", detail);
    }
  }
  require(r.accepted == want_accepted, "a text line is accepted by the quote and comma rules", detail);
  if (r.accepted) require(r.values[0].text == want, "the text the rules give", detail);
  if (!r.accepted) require(r.refusal == RefusalMessage::plain, "a text line is refused plainly", detail);
}

bool only_number_characters(std::string_view line) {
  for (const char ch : line) {
    if (std::strchr("0123456789+-.eEdD ,", ch) == nullptr || ch == '\0') return false;
  }
  return true;
}

std::string without_blanks(std::string_view line) {
  std::string out;
  for (const char ch : line) {
    if (ch != ' ') out.push_back(ch);
  }
  return out;
}

// A line of blanks around [sign] digits [. digits] [exponent letter [sign]
// digits], with at most 17 digits before the exponent: returns the same text
// with the exponent letter as "e", ready for strtod; empty when the line has
// another form.
std::string plain_decimal(std::string_view line) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < line.size() && line[i] == ' ') ++i;
  };
  auto digits = [&](std::string& out) {
    std::size_t n = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
      out.push_back(line[i++]);
      ++n;
    }
    return n;
  };
  std::string out;
  skip();
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) out.push_back(line[i++]);
  std::size_t mantissa_digits = digits(out);
  if (i < line.size() && line[i] == '.') {
    out.push_back(line[i++]);
    mantissa_digits += digits(out);
  }
  if (mantissa_digits == 0 || mantissa_digits > 17) return {};
  if (i < line.size() && std::strchr("eEdD", line[i]) != nullptr && line[i] != '\0') {
    ++i;
    std::string exponent = "e";
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) exponent.push_back(line[i++]);
    if (digits(exponent) > 4) return {};
    out += exponent;
  }
  skip();
  if (i != line.size()) return {};
  return out;
}

void check_plain_decimal(std::string_view line, const FieldReading& r) {
  const std::string text = plain_decimal(line);
  if (text.empty()) return;
  const auto detail = [&] { return "line [" + shown(line) + "] " + describe(r); };
  const double d = std::strtod(text.c_str(), nullptr);
  if (!(std::fabs(d) < 0x1.ffffffp127)) {
    require(!r.accepted && r.refusal == RefusalMessage::overflow, "too large a number overflows", detail);
    return;
  }
  float want = static_cast<float>(d);
  if (want == 0.0F) want = 0.0F;
  require(r.accepted, "a plain decimal number is accepted", detail);
  require(bits_of(r.values[0].number) == bits_of(want), "the nearest float of the nearest double", detail);
}

}  // namespace
}  // namespace moontrack::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace moontrack;
  using namespace moontrack::fuzz;
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  check_text_rules(line, checked_reading(line, one_text));
  const FieldReading one = checked_reading(line, one_number);
  const FieldReading two = checked_reading(line, two_numbers);
  const FieldReading three = checked_reading(line, three_numbers);
  check_plain_decimal(line, one);

  if (only_number_characters(line)) {
    const std::string packed = without_blanks(line);
    const char* what = "blanks between the characters of numbers change nothing";
    const auto detail = [&] { return "line [" + shown(line) + "]"; };
    require(same_reading(one, read_fields(packed, one_number)), what, detail);
    require(same_reading(two, read_fields(packed, two_numbers)), what, detail);
    require(same_reading(three, read_fields(packed, three_numbers)), what, detail);
  }
  return 0;
}
