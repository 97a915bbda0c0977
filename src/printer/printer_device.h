// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moontrack {

// Where the hard copy goes: "cups", "cups:NAME" or a character device path
// (see init_printer); defined by each executable (src/run/printer_device.cpp).
extern const char* const printer_setting;

}  // namespace moontrack
