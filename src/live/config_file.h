// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's configuration file, read through its option table:
// one "name = value" a line, for the options that may stand in the file; a
// switch reads "name = yes" (or "no", which leaves it off).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/fault.h"
#include "live/live_settings.h"

namespace moontrack {

// The configuration file's path: $XDG_CONFIG_HOME/moontrack/live.conf, or
// ~/.config/moontrack/live.conf; empty when neither variable is set. A
// relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
std::string config_file_path(const char* xdg_config_home, const char* home);

// Given: the text of a configuration file; `file_name` names it in messages
// as it is given ("<file>:<line>: ..."). Applies its settings to `settings`. Returns the
// refusal of the first line that cannot be read. A '#' at the start of a
// line or after a blank starts a comment to the end of the line (a '#'
// inside a word is part of it); blank lines, comment lines and lines
// starting with ';' are skipped; blanks around the name and the value, and a
// line's closing carriage return, are not part of them.
std::optional<Fault> read_config_text(std::string_view text, std::string_view file_name,
                                      LiveSettings& settings);

// Reads the configuration file at `path` when it exists (an empty path, or
// none there: nothing to read). A file that exists but cannot be read, is
// not a regular file or is larger than 64 KiB is refused. Messages show the
// path escaped (escaped()): it comes from the environment.
std::optional<Fault> read_config_file(const std::string& path, LiveSettings& settings);

}  // namespace moontrack
