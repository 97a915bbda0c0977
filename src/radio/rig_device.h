// SPDX-License-Identifier: GPL-3.0-or-later
// A transceiver as the rig tracker drives it: open, tune, read back, close.
// Hamlib's rigs are one implementation (rig_hamlib.cpp); the tests drive a
// fake one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/fault.h"
#include "radio/rig_types.h"

namespace moontrack::radio {

class RigDevice {
 public:
  virtual ~RigDevice() = default;
  // Each operation that can fail returns nothing on success, else the
  // device fault in the library's words with its error code (Hamlib's
  // negative RIG_E* code; 0 for a fault found here, such as "not open").

  // Opens the rig (again, after close). The caps are those of the open rig.
  virtual std::optional<Fault> open() = 0;
  virtual RigCaps caps() const = 0;
  // Turns split on, receiving on the current VFO and transmitting on the
  // other. A rig without split fails it.
  virtual std::optional<Fault> set_split() = 0;
  // The frequency of the current VFO: the receive one in split, else the
  // one the rig is on (Hz).
  virtual std::optional<Fault> set_freq(double hz) = 0;
  virtual Result<double> get_freq() = 0;
  // The transmit VFO's frequency in split (Hz).
  virtual std::optional<Fault> set_split_freq(double hz) = 0;
  virtual Result<double> get_split_freq() = 0;
  // Whether the rig is transmitting.
  virtual Result<bool> get_ptt() = 0;
  // Closes it; harmless when it is not open. The rig stays where it was set.
  virtual void close() = 0;
  // Which rig, for messages: "model 2 (NET rigctl) at 127.0.0.1:4532".
  virtual std::string name() const = 0;
};

// The rig `spec` through Hamlib, not yet open. In a build without Hamlib its
// open() always fails and says so.
std::unique_ptr<RigDevice> make_hamlib_rig(const RigSpec& spec);

// True when this build drives rigs through Hamlib.
bool rig_support_built();

// Hamlib's codes of an operation the rig does not offer (-RIG_ENIMPL,
// -RIG_ENAVAIL; rig_hamlib.cpp checks them against the library's): such a
// fault is no loss of the rig.
inline constexpr int code_not_implemented = -4;
inline constexpr int code_not_available = -11;
inline bool not_offered(const Fault& fault) {
  return fault.code == code_not_implemented || fault.code == code_not_available;
}

}  // namespace moontrack::radio
