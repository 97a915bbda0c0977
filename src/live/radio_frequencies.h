// SPDX-License-Identifier: GPL-3.0-or-later
// The frequencies of one update: to receive on and to transmit on, at RF
// and at the radio's dial (Hz).
#pragma once

namespace moontrack {

struct RadioFrequencies {
  double rf_rx_hz, rf_tx_hz, radio_rx_hz, radio_tx_hz;
};

}  // namespace moontrack
