// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting an accepted answer line into the asked fields.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moontrack {

enum class FieldKind : std::uint8_t { text_field, number_field };

struct FieldValue {
  FieldKind kind = FieldKind::text_field;
  std::string text;      // text_field
  float number = 0.0F;   // number_field
};

// Why a line was refused; `none` when it was accepted.
enum class RefusalMessage : std::uint8_t { none, plain, overflow, type_mismatch };

struct FieldReading {
  bool accepted = false;
  RefusalMessage refusal = RefusalMessage::none;  // plain: "Redo from start" alone
  std::vector<FieldValue> values;                 // one per field, only when accepted
};

// Reads the line left to right, one field per kind; the first problem decides.
FieldReading read_fields(std::string_view line, std::span<const FieldKind> kinds);

// True when both texts have the same bytes (no case folding, no trimming).
bool same_text(std::string_view a, std::string_view b);

}  // namespace moontrack
