// SPDX-License-Identifier: GPL-3.0-or-later
// An output device as the formatting code sees it: a column, a width and two
// sinks. The console and the printer each supply their own sinks.
#pragma once

#include <cstddef>

namespace moontrack {

struct TextStream;
using PutCharFn = void (*)(TextStream& stream, unsigned char code);
using PutLineEndFn = void (*)(TextStream& stream);
using PutCharsFn = void (*)(TextStream& stream, const char* chars, std::size_t count);
using ClaimCharsFn = char* (*)(TextStream& stream, const char* chars, std::size_t count);

struct TextStream {
  int column = 1;                      // 1-based column of the next character
  int width = 80;                      // line width
  PutCharFn put_char_fn = nullptr;     // writes one character, keeps `column`
  PutLineEndFn put_line_end_fn = nullptr;  // ends the line, `column` = 1
  // Optional: writes a run of characters exactly as put_char would one by
  // one, only faster. Null: put_char is used.
  PutCharsFn put_chars_fn = nullptr;
  // Optional: appends a run of characters to the device's own buffer as
  // put_chars would, and returns where they stand there, so that the caller
  // can write others over them in place before anything else is written.
  // Null, or a null return with nothing written: the characters must go
  // through put_chars (the device shows them otherwise than as they stand,
  // copies them elsewhere, or they do not fit the line).
  ClaimCharsFn claim_chars_fn = nullptr;
  void* device = nullptr;              // the sinks' own state
  // Line ends the sinks have sent, the printer's own wraps included: the
  // page layout counts the lines it really printed with it.
  long lines_ended = 0;
};

inline void put_char(TextStream& stream, unsigned char code) { stream.put_char_fn(stream, code); }
inline void put_line_end(TextStream& stream) { stream.put_line_end_fn(stream); }

inline void put_chars(TextStream& stream, const char* chars, std::size_t count) {
  if (stream.put_chars_fn != nullptr) {
    stream.put_chars_fn(stream, chars, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) put_char(stream, static_cast<unsigned char>(chars[i]));
}

// The characters appended in place in the device's buffer, or null (see
// TextStream::claim_chars_fn).
inline char* claim_chars(TextStream& stream, const char* chars, std::size_t count) {
  return stream.claim_chars_fn != nullptr ? stream.claim_chars_fn(stream, chars, count) : nullptr;
}

}  // namespace moontrack
