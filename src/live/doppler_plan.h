// SPDX-License-Identifier: GPL-3.0-or-later
// The frequencies to transmit and receive on: the sked frequency moved by
// the one-way Doppler of each path its signal travels, as the Doppler mode
// asks, at the instants the signal meets the Moon; then carried to the
// radio's dial through the transverter's local oscillator and the radio's
// known error.
//
// Sign convention: a one-way Doppler is positive when the Moon approaches
// the station (the path is getting shorter), D = -f rdot / c, rdot the
// station's topocentric range rate (positive receding) and f the sked
// frequency. A path is counted at the instant its signal is at the Moon:
// the station stays put in the Earth's frame, so the rate at which the
// signal's time of flight changes is the range rate at the reflection.
#pragma once

#include "live/doppler_mode.h"
#include "live/live_state.h"
#include "live/radio_frequencies.h"

namespace moontrack {

// The one-way Doppler (Hz, positive approaching) of each path that the two
// signals of an update travel.
struct PathDopplers {
  // A signal heard here at the receive instant t, reflected at t - d/c
  // (d this station's distance at the reflection):
  double rx_down_here_hz = 0.0;  // the Moon to this station
  double rx_up_here_hz = 0.0;    // this station to the Moon, for its own echo (sent at t - 2d/c)
  double rx_up_dx_hz = 0.0;      // the DX to the Moon, for the DX's signal
  // A signal sent from here at the transmit instant t, reflected at t + d/c:
  double tx_up_here_hz = 0.0;    // this station to the Moon
  double tx_down_dx_hz = 0.0;    // the Moon to the DX
};

struct RfFrequencies {
  double rx_hz = 0.0;
  double tx_hz = 0.0;
};

// Given: the mode, the sked frequency (Hz) and the paths' Dopplers.
// Returns: the RF frequencies (Hz):
//   none      rx = sked                          tx = sked
//   own_echo  rx = sked + Dup_here + Ddown_here  tx = sked
//   cfom      rx = sked + Ddown_here             tx = sked - Dup_here
//   full      rx = sked + Dup_dx + Ddown_here    tx = sked - Dup_here - Ddown_dx
// Notes:
//  1. First order in v/c: the neglected terms are below 0.2 Hz at 10 GHz.
RfFrequencies rf_frequencies(DopplerMode mode, double sked_hz, const PathDopplers& d);

// The transverter's local oscillator and the radio's known error.
struct RadioDial {
  double lo_hz = 0.0;      // 0: no transverter, the radio is on RF
  bool high_side = false;  // radio = LO - RF (else radio = RF - LO)
  double offset_hz = 0.0;  // added to every frequency set on the radio
};

// Given: an RF frequency (Hz) and the dial. Returns: the frequency to set on
// the radio (Hz). With a high-side oscillator a rise at RF is a fall at the
// radio, so every Doppler correction changes sign there.
double radio_frequency(double rf_hz, const RadioDial& dial);

// Given:
//   plan      the stations and settings (sked frequency, DX for `full`)
//   rx_at_s   the instant a signal is heard here (Unix seconds)
//   tx_at_s   the instant a signal is sent from here (Unix seconds)
// Returns: the Dopplers of every path, each from the range rate at the
// signal's reflection: rx_at - d/c for the heard signal, tx_at + d/c for the
// sent one, d this station's distance at that instant. Without a DX the DX's
// paths are 0.
// Note: `earth`, when given, is the orientation for both instants (that of
// the update's minute serves); otherwise the one of rx_at_s is made.
PathDopplers path_dopplers(const LivePlan& plan, double rx_at_s, double tx_at_s,
                           const EarthOrientation* earth = nullptr);

// Given:
//   plan      as path_dopplers; its settings hold the sked frequency
//   rx_at_s   the instant the receive frequency is for: a signal heard then
//   tx_at_s   the instant the transmit frequency is for: a signal sent then
//             (the middle of the transmit period)
// Returns: the receive and transmit frequencies (Hz), at RF and at the
// radio. Without a sked frequency, all 0. `earth` as for path_dopplers.
RadioFrequencies frequencies_at(const LivePlan& plan, double rx_at_s, double tx_at_s,
                                const EarthOrientation* earth = nullptr);

// Given: the instant of an update (Unix seconds) and the periods.
// Returns: the instant a transmit frequency is worked out for: the middle
// of the transmit period under way, else of the next one; with the PTT
// deciding, the instant itself.
double transmit_instant(double at_s, const radio::PeriodSettings& periods);

// The settings' dial: --lo and --rig-offset.
RadioDial radio_dial(const LiveSettings& settings);

}  // namespace moontrack
