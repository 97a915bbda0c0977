// SPDX-License-Identifier: GPL-3.0-or-later
// moontrack: Moon position tables for Earth-Moon-Earth stations.
#include "run/program.h"

int main() { return moontrack::run_program(); }
