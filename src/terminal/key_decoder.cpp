// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/key_decoder.h"

namespace moontrack {

namespace {

constexpr unsigned char esc = 27;
constexpr int param_cap = 9999;  // parameters are small numbers; this keeps them in range

// How a complete sequence was introduced.
enum class Intro : std::uint8_t {
  csi,        // ESC [ ... final
  ss3,        // ESC O ... final
  linux_fn,   // ESC [ [ final
};

// One recognised sequence. `number` is the first parameter for the "~" family
// ("ESC [ 3 ~"), and 0 for sequences told apart by their final byte alone.
// `with_ctrl` is the key when the modifier says Ctrl is held.
struct SequenceKey {
  Intro intro;
  unsigned char final_byte;
  int number;
  Key plain;
  Key with_ctrl;
};

constexpr Key fn = Key::function_key;

constexpr SequenceKey sequence_table[] = {
    // Cursor keys, normal and application mode; xterm adds ";5" for Ctrl.
    {Intro::csi, 'A', 0, Key::up, Key::up},
    {Intro::csi, 'B', 0, Key::down, Key::down},
    {Intro::csi, 'C', 0, Key::right, Key::word_right},
    {Intro::csi, 'D', 0, Key::left, Key::word_left},
    {Intro::csi, 'H', 0, Key::home, Key::home},
    {Intro::csi, 'F', 0, Key::end, Key::erase_to_end},
    {Intro::ss3, 'A', 0, Key::up, Key::up},
    {Intro::ss3, 'B', 0, Key::down, Key::down},
    {Intro::ss3, 'C', 0, Key::right, Key::word_right},
    {Intro::ss3, 'D', 0, Key::left, Key::word_left},
    {Intro::ss3, 'H', 0, Key::home, Key::home},
    {Intro::ss3, 'F', 0, Key::end, Key::erase_to_end},
    // rxvt: Shift+arrows as ESC [ a..d, Ctrl+arrows as ESC O a..d.
    {Intro::csi, 'a', 0, Key::up, Key::up},
    {Intro::csi, 'b', 0, Key::down, Key::down},
    {Intro::csi, 'c', 0, Key::right, Key::word_right},
    {Intro::csi, 'd', 0, Key::left, Key::word_left},
    {Intro::ss3, 'a', 0, Key::up, Key::up},
    {Intro::ss3, 'b', 0, Key::down, Key::down},
    {Intro::ss3, 'c', 0, Key::word_right, Key::word_right},
    {Intro::ss3, 'd', 0, Key::word_left, Key::word_left},
    // The editing keypad, VT220 style; rxvt ends them with "^" for Ctrl and
    // "$" for Shift, which arrive here as "~" with the Ctrl flag set or not.
    {Intro::csi, '~', 1, Key::home, Key::home},
    {Intro::csi, '~', 2, Key::insert, Key::insert},
    {Intro::csi, '~', 3, Key::del, Key::del},
    {Intro::csi, '~', 4, Key::end, Key::erase_to_end},
    {Intro::csi, '~', 5, Key::page_up, Key::page_up},
    {Intro::csi, '~', 6, Key::page_down, Key::page_down},
    {Intro::csi, '~', 7, Key::home, Key::home},
    {Intro::csi, '~', 8, Key::end, Key::erase_to_end},
    // Function keys: VT220 numbers, xterm's PF1..PF4 forms, Linux console.
    {Intro::csi, '~', 11, fn, fn}, {Intro::csi, '~', 12, fn, fn},
    {Intro::csi, '~', 13, fn, fn}, {Intro::csi, '~', 14, fn, fn},
    {Intro::csi, '~', 15, fn, fn}, {Intro::csi, '~', 17, fn, fn},
    {Intro::csi, '~', 18, fn, fn}, {Intro::csi, '~', 19, fn, fn},
    {Intro::csi, '~', 20, fn, fn}, {Intro::csi, '~', 21, fn, fn},
    {Intro::csi, '~', 23, fn, fn}, {Intro::csi, '~', 24, fn, fn},
    {Intro::csi, '~', 25, fn, fn}, {Intro::csi, '~', 26, fn, fn},
    {Intro::csi, '~', 28, fn, fn}, {Intro::csi, '~', 29, fn, fn},
    {Intro::csi, '~', 31, fn, fn}, {Intro::csi, '~', 32, fn, fn},
    {Intro::csi, '~', 33, fn, fn}, {Intro::csi, '~', 34, fn, fn},
    {Intro::csi, 'P', 0, fn, fn}, {Intro::csi, 'Q', 0, fn, fn},
    {Intro::csi, 'R', 0, fn, fn}, {Intro::csi, 'S', 0, fn, fn},
    {Intro::ss3, 'P', 0, fn, fn}, {Intro::ss3, 'Q', 0, fn, fn},
    {Intro::ss3, 'R', 0, fn, fn}, {Intro::ss3, 'S', 0, fn, fn},
    {Intro::linux_fn, 'A', 0, fn, fn}, {Intro::linux_fn, 'B', 0, fn, fn},
    {Intro::linux_fn, 'C', 0, fn, fn}, {Intro::linux_fn, 'D', 0, fn, fn},
    {Intro::linux_fn, 'E', 0, fn, fn},
    // Shift+Tab, and the keypad centre key.
    {Intro::csi, 'Z', 0, fn, fn},
    {Intro::csi, 'E', 0, fn, fn},
    {Intro::csi, 'G', 0, fn, fn},
    {Intro::ss3, 'E', 0, fn, fn},
    // The numeric keypad in application mode sends its characters this way.
    {Intro::ss3, 'M', 0, Key::enter, Key::enter},
    {Intro::ss3, 'j', 0, Key{'*'}, Key{'*'}},
    {Intro::ss3, 'k', 0, Key{'+'}, Key{'+'}},
    {Intro::ss3, 'l', 0, Key{','}, Key{','}},
    {Intro::ss3, 'm', 0, Key{'-'}, Key{'-'}},
    {Intro::ss3, 'n', 0, Key{'.'}, Key{'.'}},
    {Intro::ss3, 'o', 0, Key{'/'}, Key{'/'}},
    {Intro::ss3, 'p', 0, Key{'0'}, Key{'0'}},
    {Intro::ss3, 'q', 0, Key{'1'}, Key{'1'}},
    {Intro::ss3, 'r', 0, Key{'2'}, Key{'2'}},
    {Intro::ss3, 's', 0, Key{'3'}, Key{'3'}},
    {Intro::ss3, 't', 0, Key{'4'}, Key{'4'}},
    {Intro::ss3, 'u', 0, Key{'5'}, Key{'5'}},
    {Intro::ss3, 'v', 0, Key{'6'}, Key{'6'}},
    {Intro::ss3, 'w', 0, Key{'7'}, Key{'7'}},
    {Intro::ss3, 'x', 0, Key{'8'}, Key{'8'}},
    {Intro::ss3, 'y', 0, Key{'9'}, Key{'9'}},
};

// xterm's modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl.
bool modifier_has_ctrl(int modifier) { return modifier >= 2 && ((modifier - 1) & 4) != 0; }

void reset(KeyDecoder& d) { d = KeyDecoder{}; }

int param(const KeyDecoder& d, std::size_t i) { return i < d.param_count ? d.params[i] : 0; }

// Looks the finished sequence up and appends its key, if it has one.
void finish_sequence(KeyDecoder& d, Intro intro, unsigned char final_byte, std::vector<Key>& out) {
  bool ctrl = false;
  int number = 0;
  if (intro == Intro::csi && (final_byte == '~' || final_byte == '^' || final_byte == '$' ||
                              final_byte == '@')) {
    // "ESC [ n ~" and "ESC [ n ; m ~"; rxvt: "^" Ctrl, "@" Ctrl+Shift, "$" Shift.
    number = param(d, 0);
    ctrl = final_byte == '^' || final_byte == '@' || modifier_has_ctrl(param(d, 1));
    final_byte = '~';
  } else {
    // "ESC [ 1 ; 5 D" (xterm), "ESC [ 5 D" and "ESC O 5 D" (older forms).
    ctrl = modifier_has_ctrl(d.param_count >= 2 ? param(d, 1) : param(d, 0));
  }
  const bool known_shape = !d.odd && d.param_count <= decoder_param_limit;
  reset(d);
  if (!known_shape) return;
  for (const SequenceKey& s : sequence_table) {
    if (s.intro == intro && s.final_byte == final_byte && s.number == number) {
      out.push_back(ctrl ? s.with_ctrl : s.plain);
      return;
    }
  }
}

// A parameter byte of ESC [ or ESC O: digits, ";" between parameters, and
// the private markers and ":" that no key of ours uses.
void take_param_byte(KeyDecoder& d, unsigned char byte) {
  if (byte >= '0' && byte <= '9') {
    if (d.param_count == 0) d.param_count = 1;
    const std::size_t i = d.param_count - 1;
    if (i < decoder_param_limit && d.params[i] <= param_cap) {
      d.params[i] = d.params[i] * 10 + (byte - '0');
    }
  } else if (byte == ';') {
    d.param_count = (d.param_count == 0 ? 1 : d.param_count) + 1;
  } else {
    d.odd = true;
  }
}

bool is_param_byte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate_byte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool is_final_byte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

void decode_ground(KeyDecoder& d, unsigned char byte, std::vector<Key>& out) {
  if (byte == esc) {
    d.state = DecoderState::escape;
  } else {
    out.push_back(static_cast<Key>(byte));
  }
}

}  // namespace

void decode_byte(KeyDecoder& d, unsigned char byte, std::vector<Key>& out) {
  switch (d.state) {
    case DecoderState::ground:
      decode_ground(d, byte, out);
      return;

    case DecoderState::escape:
      if (byte == '[') {
        d.state = DecoderState::csi;
      } else if (byte == 'O') {
        d.state = DecoderState::ss3;
      } else {
        // Esc followed by anything else: the Esc key, then that byte afresh
        // (a second ESC may start a sequence of its own).
        out.push_back(Key::escape);
        reset(d);
        decode_ground(d, byte, out);
      }
      return;

    case DecoderState::csi:
      if (byte == '[' && d.param_count == 0 && !d.odd) {
        d.state = DecoderState::csi_bracket;
      } else if (is_param_byte(byte)) {
        take_param_byte(d, byte);
      } else if (byte == '$') {
        finish_sequence(d, Intro::csi, byte, out);  // rxvt's Shift form ends with "$"
      } else if (is_intermediate_byte(byte)) {
        d.odd = true;
      } else if (is_final_byte(byte)) {
        finish_sequence(d, Intro::csi, byte, out);
      } else {
        reset(d);
        decode_ground(d, byte, out);
      }
      return;

    case DecoderState::csi_bracket:
      if (is_final_byte(byte)) {
        finish_sequence(d, Intro::linux_fn, byte, out);
      } else {
        reset(d);
        decode_ground(d, byte, out);
      }
      return;

    case DecoderState::ss3:
      if (is_param_byte(byte)) {
        take_param_byte(d, byte);
      } else if (is_final_byte(byte)) {
        finish_sequence(d, Intro::ss3, byte, out);
      } else {
        reset(d);
        decode_ground(d, byte, out);
      }
      return;
  }
}

void decode_timeout(KeyDecoder& d, std::vector<Key>& out) {
  if (d.state == DecoderState::escape) out.push_back(Key::escape);
  reset(d);
}

bool decoder_waiting(const KeyDecoder& d) { return d.state != DecoderState::ground; }

}  // namespace moontrack
