#include "textio/program_line.h"

namespace moontrack {

void act_on_operator_keys() { operator_keys_arrived = 0; }

}  // namespace moontrack
