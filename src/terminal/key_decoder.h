// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the bytes a terminal sends into keys for the answer editor.
//
// Plain bytes pass through as the byte keys. Escape sequences of the common
// terminals (xterm, VT220, rxvt, the Linux console) become the named keys;
// a sequence that is recognised but means nothing to the editor (F1..F12,
// Shift+Tab) becomes Key::function_key, and an unknown complete sequence is
// consumed whole and gives nothing. No byte of a sequence is ever passed on
// as a character.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "terminal/key.h"

namespace moontrack {

// Where the decoder stands inside an escape sequence.
enum class DecoderState : std::uint8_t {
  ground,       // no sequence pending
  escape,       // ESC seen: a lone Esc or the start of a sequence
  csi,          // ESC [ and its parameters so far
  csi_bracket,  // ESC [ [ (Linux console F1..F5): one more byte ends it
  ss3,          // ESC O and its parameters so far
};

inline constexpr std::size_t decoder_param_limit = 2;

struct KeyDecoder {
  DecoderState state = DecoderState::ground;
  std::array<int, decoder_param_limit> params{};  // numeric parameters, 0 when absent
  std::size_t param_count = 0;  // parameters started so far (may pass the limit)
  bool odd = false;             // private markers, sub-parameters or intermediates: unknown
};

// Time the terminal loop waits for the next byte of an incomplete sequence
// before it calls decode_timeout.
inline constexpr int decoder_timeout_ms = 50;

// Feeds one byte; appends the keys it completes (none, one or two) to `out`.
// A control byte inside a sequence abandons the sequence (its bytes are
// dropped) and is then decoded on its own, so Enter or Ctrl+C is never lost.
void decode_byte(KeyDecoder& decoder, unsigned char byte, std::vector<Key>& out);

// No byte came in time: a pending lone ESC becomes Key::escape; the bytes of
// a longer incomplete sequence are dropped.
void decode_timeout(KeyDecoder& decoder, std::vector<Key>& out);

// True while an incomplete sequence is pending, that is while the terminal
// loop should wait only a short time for the next byte.
bool decoder_waiting(const KeyDecoder& decoder);

}  // namespace moontrack
