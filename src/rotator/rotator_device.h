// SPDX-License-Identifier: GPL-3.0-or-later
// A rotator as the tracker drives it: open, set, read, stop, close. Hamlib's
// rotators are one implementation (rotator_hamlib.cpp); the tests drive a
// fake one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/fault.h"
#include "rotator/rotator_types.h"

namespace moontrack::rotator {

class RotatorDevice {
 public:
  virtual ~RotatorDevice() = default;
  // Each operation that can fail returns nothing on success, else the
  // device fault in the library's words with its error code (Hamlib's
  // negative RIG_E* code; 0 for a fault found here, such as "not open").

  // Opens the rotator (again, after close). The limits are those the model
  // reports once open.
  virtual std::optional<Fault> open() = 0;
  virtual RotatorLimits limits() const = 0;
  // The azimuths the controller physically turns through, where the limits
  // above hold azimuths that are only aliases of others (a driver that sends
  // -10 as 350): the reported range with the aliased part removed. Nothing
  // when every azimuth of the limits is a position of its own.
  virtual std::optional<AxisRange> physical_az() const { return std::nullopt; }
  virtual std::optional<Fault> set_position(const AzEl& position) = 0;
  virtual Result<AzEl> get_position() = 0;
  virtual std::optional<Fault> stop() = 0;
  // Closes it; harmless when it is not open.
  virtual void close() = 0;
  // Which rotator, for messages: "model 2 (NET rotctl) at 127.0.0.1:4533".
  virtual std::string name() const = 0;
};

// The rotator `spec` through Hamlib, not yet open. In a build without Hamlib
// its open() always fails and says so.
std::unique_ptr<RotatorDevice> make_hamlib_rotator(const RotatorSpec& spec);

// True when this build drives rotators through Hamlib.
bool rotator_support_built();

}  // namespace moontrack::rotator
