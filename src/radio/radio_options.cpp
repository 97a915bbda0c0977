// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/radio_options.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/number_text.h"

namespace moontrack::radio {

namespace {

// Turns the text of the radio's options into a RadioSettings record. The table pairs each option
// with a take_ function, which parses the value and returns false when it is malformed. Parsing
// finishes before the record is touched, so a refused value leaves earlier settings as they were.
// The model and the conf pairs share one RigSpec, so take_rig has to carry the pairs over.
bool printable(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::optional<RigSpec> rig_of(std::string_view text) {
  RigSpec spec;
  const auto comma = text.find(',');
  const auto model_text = text.substr(0, comma);
  int model = 0;
  const auto [end, error] = std::from_chars(model_text.data(), model_text.data() + model_text.size(), model);
  // from_chars stops at the first character it cannot use, so the end check is what refuses 12x.
  if (model_text.empty() || error != std::errc() || end != model_text.data() + model_text.size() || model <= 0) {
    return std::nullopt;
  }
  spec.model = model;
  if (comma != std::string_view::npos) {
    // Only the first comma splits, so a device may itself contain commas.
    const auto device = text.substr(comma + 1);
    if (device.empty() || !printable(device)) return std::nullopt;
    spec.device = std::string(device);
  }
  return spec;
}

// KEY=VALUE pairs separated by commas; a key is Hamlib's name of a setting
// (letters, digits and underscores).
bool append_conf(std::string_view text, RigSpec& spec) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (true) {
    const auto comma = text.find(',');
    const auto item = text.substr(0, comma);
    const auto equals = item.find('=');
    // A trailing comma fails here, as its empty last item has no equals sign. Only the first
    // equals sign splits: a=b=c gives the value b=c.
    if (equals == 0 || equals == std::string_view::npos || equals + 1 == item.size()) return false;
    for (const char c : item.substr(0, equals)) {
      const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      if (!word) return false;
    }
    if (!printable(item.substr(equals + 1))) return false;
    pairs.emplace_back(std::string(item.substr(0, equals)), std::string(item.substr(equals + 1)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Appended only once the whole text has passed; repeated keys are all kept, in the order given.
  spec.conf.insert(spec.conf.end(), pairs.begin(), pairs.end());
  return true;
}

bool take_rig(RadioSettings& s, std::string_view value, Origin) {
  auto parsed = rig_of(value);
  if (!parsed) return false;
  // The assignment below replaces the whole spec, so pairs taken earlier must move into the new
  // one first.
  parsed->conf = std::move(s.spec.conf);
  s.spec = std::move(*parsed);
  s.given = true;
  return true;
}

bool take_conf(RadioSettings& s, std::string_view value, Origin) { return append_conf(value, s.spec); }

// Above 0 and at most 10 kHz: a coarser step would leave a narrow-band
// signal outside the receiver's passband.
bool take_step(RadioSettings& s, std::string_view value, Origin) {
  const auto step = number_of_text(value);
  // Negating the comparison also refuses a NaN, for which both > tests are false.
  if (!step || !(*step > 0.0) || *step > 10000.0) return false;
  s.step_hz = *step;
  return true;
}

}  // namespace

const OptionTable<RadioSettings>& radio_options() {
  static const OptionTable<RadioSettings> table = {
      {"rig", "MODEL[,DEV]",
       "tune Hamlib rig MODEL (rigctl -l) on DEV:\n"
       "a serial port, or HOST:PORT of rigctld (model 2)",
       "MODEL[,DEVICE]: a Hamlib rig model number (rigctl -l) and its device, "
       "a serial port or HOST:PORT of rigctld",
       true, take_rig},
      {"rig-conf", "KEY=VAL,...", "Hamlib settings of the rig, e.g. serial_speed=38400",
       "KEY=VALUE[,KEY=VALUE...]: Hamlib settings of the rig model, such as serial_speed=38400", true,
       take_conf},
      {"rig-step", "HZ", "retune receive only when it moved more (default 1)",
       "HZ: a number above 0 and at most 10000", true, take_step},
  };
  return table;
}

}  // namespace moontrack::radio
