// An output device as the formatting code sees it: a column, a width and two
// sinks. The console and the printer each supply their own sinks.
#pragma once

namespace moontrack {

struct TextStream;
using PutCharFn = void (*)(TextStream& stream, unsigned char code);
using PutLineEndFn = void (*)(TextStream& stream);

struct TextStream {
  int column = 1;                      // 1-based column of the next character
  int width = 80;                      // line width
  PutCharFn put_char_fn = nullptr;     // writes one character, keeps `column`
  PutLineEndFn put_line_end_fn = nullptr;  // ends the line, `column` = 1
  void* device = nullptr;              // the sinks' own state
  // Line ends the sinks have sent, the printer's own wraps included: the
  // page layout counts the lines it really printed with it.
  long lines_ended = 0;
};

inline void put_char(TextStream& stream, unsigned char code) { stream.put_char_fn(stream, code); }
inline void put_line_end(TextStream& stream) { stream.put_line_end_fn(stream); }

}  // namespace moontrack
