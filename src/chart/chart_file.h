// SPDX-License-Identifier: GPL-3.0-or-later
// A chart file written whole or not at all: the bytes go to a new file under
// a temporary name in the same folder, onto the disk, and are then renamed
// over the chart's name in one step. A reader of the chart's name sees the
// old file or the new one, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moontrack::chart {

// Given: the file's path and its whole content.
// Returns: nothing once the file holds exactly `bytes`, else the reason it
//   does not (the system's words, such as "No such file or directory").
// Notes:
//  1. The temporary file is ".NAME.XXXXXX.part" beside the target, made
//     only where nothing of that name exists; on any failure it is removed,
//     and a file that was at `path` before is left as it was.
//  2. A path that names a folder is refused before anything is made.
std::optional<std::string> write_file_whole(const std::string& path, std::string_view bytes);

}  // namespace moontrack::chart
