// SPDX-License-Identifier: GPL-3.0-or-later
// The option model of the live program and the layers it drives. Each layer
// offers its options as a table of entries over its own settings record
// (the rotator's over rotator::RotatorSettings); the program lifts them onto
// its own record and puts them in one table with its own. The command line
// and the configuration file are both read through that table, so an option
// means the same wherever it is written.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace moontrack {

// Where a value was read: nowhere yet, the configuration file or the
// command line. A group of settings that a later source replaces as a whole
// (the station) looks at it.
enum class Origin : unsigned char { none, file, command_line };

// One option of settings record `Settings`.
template <class Settings>
struct OptionEntry {
  const char* name;        // the long name, without the dashes; also its name in the file
  const char* value_name;  // the value's placeholder in --help; nullptr: a switch, with no value
  const char* help;        // --help's line; a '\n' starts a continuation line
  const char* accepts;     // what a value may be, as a refusal ends: "--step: 'x' is not <accepts>"
  bool in_file;            // may stand in the configuration file
  // Checks `value` (empty for a switch) and stores it in the record. Returns
  // false, leaving the record as it was, when the value is refused.
  std::function<bool(Settings&, std::string_view value, Origin)> apply;

  bool takes_value() const { return value_name != nullptr; }
};

template <class Settings>
using OptionTable = std::vector<OptionEntry<Settings>>;

// Given: a layer's entries over its record `Part`, and where that record
// sits in the program's record `Whole`. Returns the same entries applying to
// `Whole`: same names, texts and checks.
template <class Whole, class Part>
OptionTable<Whole> lift_options(const OptionTable<Part>& entries, Part Whole::*part) {
  OptionTable<Whole> lifted;
  lifted.reserve(entries.size());
  for (const OptionEntry<Part>& e : entries) {
    lifted.push_back({e.name, e.value_name, e.help, e.accepts, e.in_file,
                      [apply = e.apply, part](Whole& whole, std::string_view value, Origin origin) {
                        return apply(whole.*part, value, origin);
                      }});
  }
  return lifted;
}

// The entry named `name` in `table`, or nullptr.
template <class Settings>
const OptionEntry<Settings>* find_option(const OptionTable<Settings>& table, std::string_view name) {
  for (const OptionEntry<Settings>& e : table) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace moontrack
