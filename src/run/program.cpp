#include "run/program.h"

namespace moontrack {

int run_program() { return 0; }

}  // namespace moontrack
