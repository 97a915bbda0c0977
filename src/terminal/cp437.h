// SPDX-License-Identifier: GPL-3.0-or-later
// The PC character set (code page 437) as UTF-8, for showing bytes on a
// modern terminal. Every code has a glyph, the low control codes included, so
// no byte ever reaches the terminal as a control character.
#pragma once

#include <string>

namespace moontrack {

// Unicode code point of the glyph of `code`.
char32_t cp437_code_point(unsigned char code);

// Appends the UTF-8 encoding of a code point of the Basic Multilingual Plane.
void append_utf8(std::string& out, char32_t code_point);

// Appends the UTF-8 encoding of the glyph of `code` to `out`.
void append_cp437_glyph(std::string& out, unsigned char code);

}  // namespace moontrack
