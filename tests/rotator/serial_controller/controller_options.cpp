// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/serial_controller/controller_options.h"

#include <cmath>
#include <cstdlib>

namespace moontrack::rotator::test {

namespace {

// Fills the settings in one left-to-right pass over the arguments, where a later option overwrites
// an earlier one of the same name. Each argument is split into a name and perhaps an inline value;
// small lambdas sharing that state fetch the value and word the refusals, and every numeric text
// goes through one strict parser. The first bad option ends the pass with its reason, and what
// earlier options stored stays stored. The help text repeats the defaults by hand, so a changed
// default in the settings must be changed there too.
std::optional<double> number(const std::string& text) {
  // On an empty text strtod returns 0 with `end` at the start, which the check below would take
  // for a valid zero.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be used up: "10x" stops at the x and is refused. The finite check refuses
  // "inf", "nan" and an overflow such as "1e999".
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> read_controller_options(const std::vector<std::string>& args,
                                                   ControllerSettings& s) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    // Split at the first '=' only, so "--log=a=b" gives the value "a=b".
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto flag = [&](bool& target) -> std::optional<std::string> {
      if (inline_value) return "option '" + name + "' takes no value; see --help";
      target = true;
      return std::nullopt;
    };
    std::string value;
    const auto take = [&]() -> bool {
      if (inline_value) {
        value = *inline_value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      // Moves the loop's own index, so the value is not read as an option next. It is taken
      // whatever it looks like: "-1" reaches the range check.
      value = args[++i];
      return true;
    };
    const auto needs = [&] { return "option '" + name + "' needs a value; see --help"; };
    const auto bad = [&](const std::string& what) {
      return "option '" + name + "': '" + value + "' is not " + what;
    };

    if (name == "--help") {
      if (auto e = flag(s.help)) return e;
    } else if (name == "--silent") {
      if (auto e = flag(s.silent)) return e;
    } else if (name == "--garbage") {
      if (auto e = flag(s.garbage)) return e;
    } else if (name == "--path-file" || name == "--link" || name == "--log") {
      if (!take()) return needs();
      // An empty name stands for an option not given, so "--log=" would otherwise be ignored
      // without a word.
      if (value.empty()) return "option '" + name + "' needs a file name";
      (name == "--path-file" ? s.path_file : name == "--link" ? s.link : s.log) = value;
    } else if (name == "--az-rate" || name == "--el-rate") {
      if (!take()) return needs();
      const auto rate = number(value);
      if (!rate || *rate <= 0.0) return bad("a rate above 0 in degrees a second");
      (name == "--az-rate" ? s.az_rate_deg_s : s.el_rate_deg_s) = *rate;
    } else if (name == "--start") {
      if (!take()) return needs();
      const auto comma = value.find(',');
      const auto az = number(value.substr(0, comma));
      // Without a comma, npos + 1 wraps to 0 and "10" would be read again as the elevation.
      const auto el = comma == std::string::npos ? std::nullopt : number(value.substr(comma + 1));
      if (!az || !el || *az < 0.0 || *az > 450.0 || *el < 0.0 || *el > 180.0) {
        return bad("AZ,EL inside 0..450,0..180");
      }
      s.start_az_deg = *az;
      s.start_el_deg = *el;
    } else if (name == "--reading") {
      if (!take()) return needs();
      const auto comma = value.find(',');
      const auto whole = [](const std::string& text, int& figure) {
        const auto v = number(text);
        // The bound comes before the cast, since converting a double outside int's range is
        // undefined.
        if (!v || *v != std::floor(*v) || std::fabs(*v) > 9999.0) return false;
        figure = static_cast<int>(*v);
        return true;
      };
      int az = 0, el = 0;
      if (comma == std::string::npos || !whole(value.substr(0, comma), az) || !whole(value.substr(comma + 1), el)) {
        return bad("AZ,EL in whole degrees (-9999 to 9999)");
      }
      s.reading = std::pair{az, el};
    } else if (name == "--reply-delay" || name == "--close-after" || name == "--silent-after") {
      if (!take()) return needs();
      const auto seconds = number(value);
      // Zero is allowed: --silent-after 0 never answers at all.
      if (!seconds || *seconds < 0.0) return bad("a number of seconds, 0 or more");
      if (name == "--reply-delay") s.reply_delay_s = *seconds;
      else if (name == "--silent-after") s.silent_after_s = *seconds;
      else s.close_after_s = *seconds;
    } else {
      // Quotes the argument itself, as `name` has lost any "=value".
      return "unknown option '" + args[i] + "'; see --help";
    }
  }
  // --help does not end the pass, so a bad option after it is still refused.
  return std::nullopt;
}

std::string controller_help_text() {
  return "Usage: serial_controller [OPTION]...\n"
         "A test azimuth-elevation rotator controller on a pseudo-terminal, speaking\n"
         "the GS-232B-style commands (C2, Waaa eee, S ...) that Hamlib's model 603\n"
         "sends. It prints the port's path (or writes it to --path-file) and runs\n"
         "until SIGTERM, SIGINT or SIGHUP; SIGUSR1 closes the port.\n\n"
         "  --path-file FILE      write the port's path to FILE, not to standard output\n"
         "  --link PATH           make PATH a symbolic link to the port (removed when\n"
         "                        the port closes), as a /dev/serial/by-id name would be\n"
         "  --log FILE            log every command received and every answer, with\n"
         "                        the time and the position at that moment\n"
         "  --az-rate DEG         azimuth slew rate in degrees a second (default 2)\n"
         "  --el-rate DEG         elevation slew rate in degrees a second (default 1)\n"
         "  --start AZ,EL         the position at the start (default 0,0)\n"
         "  --silent              never answer (commands are still obeyed)\n"
         "  --silent-after SEC    answer for SEC seconds after the start, then never\n"
         "  --reading AZ,EL       answer every reading with AZ,EL (whole degrees, any\n"
         "                        figures, also impossible ones), wherever it points\n"
         "  --reply-delay SEC     send every answer SEC seconds late\n"
         "  --garbage             answer with noise instead of the answer\n"
         "  --close-after SEC     close the port SEC seconds after the start\n"
         "  --help                show this text\n";
}

}  // namespace moontrack::rotator::test
