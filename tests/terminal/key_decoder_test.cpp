// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace moontrack {
namespace {

using Keys = std::vector<Key>;

// Checks how decode_byte, decode_timeout and decoder_waiting turn a terminal's bytes into keys.
// Most cases go through decode, which starts a new decoder for each input so that no half-read
// sequence carries over from one case to the next. Where the state between two bytes matters, a
// test drives a KeyDecoder by hand. A byte outside any sequence is expected as the key of the same
// unsigned value; without the cast through unsigned char, '\xE9' would become a negative number
// where char is signed.
Key byte_key(char ch) { return static_cast<Key>(static_cast<unsigned char>(ch)); }

// Feeds the bytes in one go; with `timeout`, the terminal loop's wait then
// runs out.
Keys decode(std::string_view bytes, bool timeout = false) {
  KeyDecoder d;
  Keys out;
  for (char ch : bytes) decode_byte(d, static_cast<unsigned char>(ch), out);
  // The timeout comes only after the last byte, so this helper can stand for silence at the end of
  // the input but not for a pause in the middle of it.
  if (timeout) decode_timeout(d, out);
  return out;
}

// One sequence and the single key it must give. The result is compared as a whole list, so a stray
// extra key fails a case just as a missing one does.
struct SequenceCase {
  const char* bytes;
  Key want;
};

TEST(KeyDecoder, turns_terminal_sequences_into_keys) {
  const SequenceCase cases[] = {
      // Arrows: normal (CSI) and application (SS3) cursor mode.
      {"\x1b[A", Key::up}, {"\x1b[B", Key::down}, {"\x1b[C", Key::right}, {"\x1b[D", Key::left},
      {"\x1bOA", Key::up}, {"\x1bOB", Key::down}, {"\x1bOC", Key::right}, {"\x1bOD", Key::left},
      // Home and End as xterm, VT220, rxvt and SS3 send them.
      {"\x1b[H", Key::home}, {"\x1b[F", Key::end}, {"\x1b[1~", Key::home}, {"\x1b[4~", Key::end},
      {"\x1b[7~", Key::home}, {"\x1b[8~", Key::end}, {"\x1bOH", Key::home}, {"\x1bOF", Key::end},
      // The editing keypad.
      {"\x1b[2~", Key::insert}, {"\x1b[3~", Key::del},
      {"\x1b[5~", Key::page_up}, {"\x1b[6~", Key::page_down},
      // Ctrl+Left and Ctrl+Right: xterm, older xterm, rxvt.
      {"\x1b[1;5D", Key::word_left}, {"\x1b[1;5C", Key::word_right},
      {"\x1b[5D", Key::word_left}, {"\x1b[5C", Key::word_right},
      {"\x1bO5D", Key::word_left}, {"\x1bO5C", Key::word_right},
      {"\x1bOd", Key::word_left}, {"\x1bOc", Key::word_right},
      // Other modifiers leave an arrow an arrow (Shift, Alt; rxvt Shift).
      {"\x1b[1;2D", Key::left}, {"\x1b[1;3C", Key::right}, {"\x1b[d", Key::left},
      // Ctrl+End: xterm, VT220 with modifier, rxvt.
      {"\x1b[1;5F", Key::erase_to_end}, {"\x1b[4;5~", Key::erase_to_end},
      {"\x1b[8;5~", Key::erase_to_end}, {"\x1b[8^", Key::erase_to_end},
      {"\x1bO5F", Key::erase_to_end},
      // rxvt's Shift forms are the plain keys.
      {"\x1b[8$", Key::end}, {"\x1b[2$", Key::insert},
      // Ctrl+Home is Home, Ctrl+Del is Del.
      {"\x1b[1;5H", Key::home}, {"\x1b[3;5~", Key::del}, {"\x1b[3^", Key::del},
      // Function keys: VT220, xterm PF1..PF4, Linux console, with modifiers.
      {"\x1bOP", Key::function_key}, {"\x1bOS", Key::function_key},
      {"\x1b[11~", Key::function_key}, {"\x1b[15~", Key::function_key},
      {"\x1b[24~", Key::function_key}, {"\x1b[1;2P", Key::function_key},
      {"\x1b[15;5~", Key::function_key}, {"\x1b[[A", Key::function_key},
      {"\x1b[[E", Key::function_key}, {"\x1b[Z", Key::function_key},
      // The numeric keypad in application mode.
      {"\x1bOM", Key::enter}, {"\x1bOp", byte_key('0')}, {"\x1bOy", byte_key('9')},
      {"\x1bOn", byte_key('.')}, {"\x1bOl", byte_key(',')}, {"\x1bOm", byte_key('-')},
  };
  for (const auto& c : cases) {
    const std::string bytes = c.bytes;
    // The leading ESC is cut from the message so that a failure report does not send a live
    // sequence to the terminal that shows it.
    EXPECT_EQ(decode(bytes), Keys{c.want}) << bytes.substr(1);
  }
}

TEST(KeyDecoder, passes_every_other_byte_through_as_its_key) {
  for (int b = 0; b <= 255; ++b) {
    // ESC is left out because it gives no key by itself until another byte or the timeout settles
    // what it was.
    if (b == 27) continue;
    // Built by length, not from a C string, so that byte 0 is fed too and does not end the text
    // early.
    const std::string bytes(1, static_cast<char>(b));
    EXPECT_EQ(decode(bytes), Keys{static_cast<Key>(b)}) << b;
  }
  // The three bytes of the arrow give one key, and the 'c' right behind them is plain again: a
  // final byte must leave nothing pending.
  EXPECT_EQ(decode("ab\x1b[Dc\r"),
            (Keys{byte_key('a'), byte_key('b'), Key::left, byte_key('c'), Key::enter}));
}

TEST(KeyDecoder, keeps_a_sequence_split_across_reads) {
  KeyDecoder d;
  Keys out;
  // Every prefix, from the bare ESC to ESC [ 1 ; 5, must report that it is waiting and enter
  // nothing. Only the final D settles the key.
  for (char ch : std::string_view("\x1b[1;5")) {
    decode_byte(d, static_cast<unsigned char>(ch), out);
    EXPECT_TRUE(decoder_waiting(d));
  }
  EXPECT_TRUE(out.empty());
  decode_byte(d, 'D', out);
  EXPECT_FALSE(decoder_waiting(d));
  EXPECT_EQ(out, Keys{Key::word_left});
}

TEST(KeyDecoder, tells_a_lone_escape_from_a_sequence_by_the_timeout) {
  struct Case {
    const char* name;
    std::string bytes;
    bool timeout;
    Keys want;
  };
  // A second ESC turns the first into Escape and opens a sequence of its own, which is why ESC ESC
  // [ A gives Escape and then Up. The timeout tells two states apart: a bare ESC becomes a key,
  // while a sequence already begun with [ or O vanishes.
  const Case cases[] = {
      {"a lone Esc waits", "\x1b", false, {}},
      {"a lone Esc after the timeout", "\x1b", true, {Key::escape}},
      {"Esc Esc", "\x1b\x1b", true, {Key::escape, Key::escape}},
      {"Esc, then an arrow", "\x1b\x1b[A", false, {Key::escape, Key::up}},
      {"Esc, then a letter", "\x1bx", false, {Key::escape, byte_key('x')}},
      {"Esc, then Enter", "\x1b\r", false, {Key::escape, Key::enter}},
      {"an incomplete sequence is dropped at the timeout", "\x1b[1;5", true, {}},
      {"an incomplete SS3 is dropped at the timeout", "\x1bO", true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes, c.timeout), c.want) << c.name;

  // Done by hand because bytes must follow the timeout. If the dropped ESC [ were still
  // remembered, the A would complete it and come out as Up.
  KeyDecoder d;
  Keys out;
  decode_byte(d, 27, out);
  decode_byte(d, '[', out);
  decode_timeout(d, out);
  EXPECT_FALSE(decoder_waiting(d));
  decode_byte(d, 'A', out);
  EXPECT_EQ(out, Keys{byte_key('A')}) << "the byte after a dropped sequence is a plain key";
}

TEST(KeyDecoder, consumes_garbage_without_entering_its_bytes) {
  struct Case {
    const char* name;
    std::string bytes;
    Keys want;
  };
  // Two outcomes are pinned. An unknown sequence is swallowed up to and including its final byte,
  // while a control byte, DEL or a high byte cuts the sequence short and is then decoded for
  // itself: ESC [ 1 ; CR gives Enter, with no '1' or ';'. The overlong parameter has twenty nines,
  // more than 64 bits hold, and must not turn into the number of a known key.
  const Case cases[] = {
      {"unknown tilde number", "\x1b[99~", {}},
      {"private marker (a terminal report)", "\x1b[?1;2c", {}},
      {"too many parameters", "\x1b[27;5;13~", {}},
      {"sub-parameters", "\x1b[1:5D", {}},
      {"intermediate byte", "\x1b[1 q", {}},
      {"unknown final byte", "\x1b[1;5X", {}},
      {"unknown SS3 final", "\x1bOz", {}},
      {"overlong parameter", "\x1b[99999999999999999999~", {}},
      {"pasted text between paste brackets", "\x1b[200~ok\x1b[201~",
       {byte_key('o'), byte_key('k')}},
      {"a control byte abandons a sequence and counts", "\x1b[1;\r", {Key::enter}},
      {"Ctrl+C inside a sequence still breaks", "\x1b[\x03", {Key::ctrl_c}},
      {"a new ESC abandons an SS3", "\x1bO\x1b[A", {Key::up}},
      {"a high byte abandons a sequence and is a character", "\x1b[\xE9", {byte_key('\xE9')}},
      {"DEL abandons a sequence and is backspace", "\x1b[1\x7F", {Key::del_char}},
      {"Linux F-key form with a bad last byte", "\x1b[[\r", {Key::enter}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.want) << c.name;
}

}  // namespace
}  // namespace moontrack
