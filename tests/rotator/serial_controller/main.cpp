// SPDX-License-Identifier: GPL-3.0-or-later
// The test serial controller's program (see serial_controller.h).
#include "rotator/serial_controller/serial_controller.h"

int main(int argc, char** argv) { return moontrack::rotator::test::run_serial_controller(argc, argv); }
