// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of items (numbers, texts, column advances) and template rows.
#pragma once

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "textio/text_stream.h"

namespace moontrack {

struct PrintItem {
  enum class Kind : std::uint8_t { number, text, advance };
  Kind kind;
  float number = 0.0F;         // Kind::number
  std::string_view text;       // Kind::text
  std::int16_t column = 1;     // Kind::advance: target column
};

inline PrintItem num(float value) { return {PrintItem::Kind::number, value, {}, 1}; }
inline PrintItem txt(std::string_view text) { return {PrintItem::Kind::text, 0.0F, text, 1}; }
inline PrintItem col(std::int16_t n) { return {PrintItem::Kind::advance, 0.0F, {}, n}; }

// Writes the items in order with the placement rules (fit test, column
// advance), then a line end. No items, or one empty text: an empty line.
void print_line(TextStream& stream, std::initializer_list<PrintItem> items);

// Writes the items with the placement rules but without the closing line end.
void print_items(TextStream& stream, std::initializer_list<PrintItem> items);

// Writes the characters of a text one by one, with no fit test.
void put_text(TextStream& stream, std::string_view text);

// The free-format text of a number: sign position, digits, one space.
std::string free_format_text(float value);

struct TemplateValue {
  bool is_text = false;
  float number = 0.0F;
  std::string_view text;
  // For a number, where the caller knows it: the same value as a whole
  // number of its field's last decimal place (tenths in a field with one
  // decimal, units in one without). Written with integer arithmetic where the
  // field holds it; otherwise, or when `no_units`, `number` is formatted.
  std::int32_t units = no_units;
  static constexpr std::int32_t no_units = INT32_MIN;
};
inline TemplateValue tnum(float value) { return {false, value, {}, TemplateValue::no_units}; }
inline TemplateValue ttxt(std::string_view text) { return {true, 0.0F, text, TemplateValue::no_units}; }
// A number together with its value in units of the field's last decimal
// place: `value` must be the float nearest to units / 10^decimals.
inline TemplateValue tunits(float value, std::int32_t units) { return {false, value, {}, units}; }

// A template ("#", ".", "+" numeric fields, "&" text fields, other
// characters literal) taken apart once, for a template written many times.
struct TemplateLayout {
  struct Field {
    std::uint16_t start = 0;    // first character of the field in the template
    std::uint16_t end = 0;      // one past its last character
    bool is_text = false;       // "&"
    bool signed_field = false;  // "+": the sign of every value is shown
    std::int16_t positions = 0; // positions before the point, the "+" included
    std::int16_t decimals = 0;  // "#" after the point
  };
  static constexpr std::size_t max_fields = 16;
  std::string_view tmpl;        // the template itself (a constant)
  Field fields[max_fields];
  std::size_t field_count = 0;
  // The template again, padded with zeros to a fixed size, so that a row
  // filled in place starts from a copy of known length; empty (padded_size
  // 0) for a template longer than that.
  static constexpr std::size_t padded_capacity = 128;
  char padded[padded_capacity] = {};
  std::size_t padded_size = 0;
};

// Takes a template apart; more than max_fields fields, or a template longer
// than 65535 characters, is a program error (std::invalid_argument).
TemplateLayout template_layout(std::string_view tmpl);

// Fills a template with the values in order, then writes a line end. The
// text is built in a buffer of its own (no allocation for the values of a
// table row) and handed to the stream at once.
void print_template_line(TextStream& stream, std::string_view tmpl,
                         std::initializer_list<TemplateValue> values);
void print_template_line(TextStream& stream, const TemplateLayout& layout,
                         std::initializer_list<TemplateValue> values);

// The text one numeric template field gives a value (for tests and fuzzing):
// `field` is the field's own characters, for example "+##.#". The same text
// as print_template_line writes, through the same short cut.
std::string template_field_text(std::string_view field, float value);

// The text of the integer writer for a value of `units` units of the
// field's last decimal place, or "" where it leaves the field to the general
// formatter (more than one decimal, more than five digits, a value wider
// than the field).
std::string template_field_text_of_units(std::string_view field, std::int32_t units);

// The same through the exact decimal expansion alone, without the short cut
// that print_template_line takes for values a few digits long.
std::string template_field_text_by_expansion(std::string_view field, float value);

}  // namespace moontrack
