// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/command_line.h"

#include <getopt.h>

#include <cstddef>
#include <string_view>

#include "live/live_options.h"

namespace moontrack {

// Recasts the option table in getopt_long's form, scans the arguments and hands each option's
// value to its table entry, which applies it to the settings. Codes from 256 up are table indices;
// 'h', ':' and '?' are dealt with before that lookup. The scan runs on getopt's global state, so
// two calls must not overlap.
std::optional<Fault> read_command_line(const std::vector<std::string>& args, LiveSettings& s) {
  const OptionTable<LiveSettings>& table = live_options();
  // getopt_long gives each option its table index, offset past the short
  // options' characters.
  constexpr int first_index = 256;
  std::vector<struct option> longopts;
  for (std::size_t i = 0; i < table.size(); ++i) {
    longopts.push_back({table[i].name, table[i].takes_value() ? required_argument : no_argument, nullptr,
                        static_cast<int>(first_index + static_cast<int>(i))});
  }
  longopts.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back("moontrack-live");
  for (const std::string& a : args) storage.push_back(a);
  std::vector<char*> argv;
  // These pointers reach into storage, so it must not grow or be reassigned while the scan runs;
  // optarg points into the same text.
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  opterr = 0;
  optind = 0;  // a fresh scan (glibc starts over at 0)
  while (true) {
    int index = -1;
    // '+' stops the scan at the first operand, and the ':' after it makes a missing value come
    // back as ':' instead of '?'.
    const int c = getopt_long(argc, argv.data(), "+:h", longopts.data(), &index);
    if (c == -1) break;
    const std::string current = optind >= 1 && optind <= argc ? storage[static_cast<std::size_t>(optind - 1)] : "";
    if (c == 'h') {
      s.help = true;
      continue;
    }
    if (c == ':') {
      return Fault::usage("option '" + shown(current) + "' needs a value; see --help");
    }
    if (c == '?') {
      // '?' also stands for a switch written with a value, so the name is cut before the '=' and
      // looked up to tell the two cases apart. Without a '=' the count runs past the end and
      // substr takes the rest.
      if (current.rfind("--", 0) == 0) {
        const std::string name = current.substr(2, current.find('=') - 2);
        const OptionEntry<LiveSettings>* o = find_option(table, name);
        if (o != nullptr && !o->takes_value()) {
          return Fault::usage("option '--" + name + "' takes no value");
        }
        return Fault::usage("unknown or ambiguous option '" + shown(current) + "'; see --help");
      }
      return Fault::usage("unknown option '" + shown(current) + "'; see --help");
    }
    // Undoes the offset: code 259 is table[3].
    const OptionEntry<LiveSettings>& o = table[static_cast<std::size_t>(c - first_index)];
    const std::string_view value = optarg != nullptr ? std::string_view(optarg) : std::string_view{};
    if (!o.apply(s, value, Origin::command_line)) {
      return Fault::usage("--" + std::string(o.name) + ": '" + shown(value) + "' is not " + o.accepts);
    }
  }
  // The scan ended at the first operand, which optind now indexes.
  if (optind < argc) {
    return Fault::usage("unexpected argument '" + shown(storage[static_cast<std::size_t>(optind)]) +
                        "'; see --help");
  }
  return std::nullopt;
}

}  // namespace moontrack
