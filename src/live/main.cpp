// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_program.h"

int main(int argc, char** argv) { return moontrack::run_live_program(argc, argv); }
