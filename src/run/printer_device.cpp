// The printer device this executable writes its hard copy to, fixed when the
// program is built.
#include "printer/printer_device.h"

namespace moontrack {

const char* const printer_device_path = MOONTRACK_PRINTER_DEVICE;

}  // namespace moontrack
