// Lines of items (numbers, texts, column advances) and template rows.
#pragma once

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
};
inline TemplateValue tnum(float value) { return {false, value, {}}; }
inline TemplateValue ttxt(std::string_view text) { return {true, 0.0F, text}; }

// Fills a template ("#", ".", "+" numeric fields, "&" text fields, other
// characters literal) with the values in order, then writes a line end.
void print_template_line(TextStream& stream, std::string_view tmpl,
                         std::initializer_list<TemplateValue> values);

// The text one numeric template field gives a value (for tests and fuzzing):
// `field` is the field's own characters, for example "+##.#".
std::string template_field_text(std::string_view field, float value);

}  // namespace moontrack
