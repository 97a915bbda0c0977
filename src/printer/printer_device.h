#pragma once

namespace moontrack {

// Path of the character device that receives the hard copy; defined by each
// executable (see src/run/printer_device.cpp).
extern const char* const printer_device_path;

}  // namespace moontrack
