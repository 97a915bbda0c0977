// SPDX-License-Identifier: GPL-3.0-or-later
// Where this executable sends its hard copy, fixed when the program is built.
#include "printer/printer_device.h"

namespace moontrack {

const char* const printer_setting = MOONTRACK_PRINTER;

}  // namespace moontrack
