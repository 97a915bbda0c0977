// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's options as entries of the option model (base/option_entry.h)
// over the layer's own settings record: which rig (--rig, --rig-conf) and
// how finely it follows the receive frequency (--rig-step). A program lifts
// them onto its own record.
#pragma once

#include "base/option_entry.h"
#include "radio/rig_types.h"

namespace moontrack::radio {

// Everything the radio's options set.
struct RadioSettings {
  bool given = false;  // --rig was given: a radio is driven
  RigSpec spec;
  double step_hz = 1.0;  // a receive change only when it moved more than this
};

// This layer's options, in --help order. --rig-conf may be given more than
// once and before --rig, whose model keeps the settings; the other options'
// last value wins.
const OptionTable<RadioSettings>& radio_options();

}  // namespace moontrack::radio
