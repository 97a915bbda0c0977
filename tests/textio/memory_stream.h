// SPDX-License-Identifier: GPL-3.0-or-later
// A TextStream that records its bytes in memory, with either of the two
// end-of-line behaviours of the real devices. Line ends are recorded as
// "\r\n".
#pragma once

#include <string>

#include "textio/text_stream.h"

namespace moontrack::test_support {

enum class LineWrap {
  lazy,       // console: a character arriving at column width + 1 starts a new line first
  immediate,  // printer: a new line starts right after the last column's character
};

struct MemoryStream {
  explicit MemoryStream(LineWrap wrap_rule, int width = 80) : wrap(wrap_rule) {
    stream.width = width;
    stream.put_char_fn = &MemoryStream::put_char;
    stream.put_line_end_fn = &MemoryStream::put_line_end;
    stream.device = this;
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  LineWrap wrap;
  std::string bytes;  // everything written, line ends as "\r\n"
  TextStream stream;

 private:
  static MemoryStream& of(TextStream& s) { return *static_cast<MemoryStream*>(s.device); }

  static void put_line_end(TextStream& s) {
    of(s).bytes += "\r\n";
    s.column = 1;
  }

  static void put_char(TextStream& s, unsigned char code) {
    MemoryStream& m = of(s);
    if (m.wrap == LineWrap::lazy && s.column > s.width) put_line_end(s);
    m.bytes.push_back(static_cast<char>(code));
    s.column += 1;
    if (m.wrap == LineWrap::immediate && s.column > s.width) put_line_end(s);
  }
};

}  // namespace moontrack::test_support
