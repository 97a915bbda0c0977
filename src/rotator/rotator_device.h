// SPDX-License-Identifier: GPL-3.0-or-later
// A rotator as the tracker drives it: open, set, read, stop, close. Hamlib's
// rotators are one implementation (rotator_hamlib.cpp); the tests drive a
// fake one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "rotator/rotator_types.h"

namespace moontrack::rotator {

// The reason an operation failed, in the library's words; none on success.
using DeviceFault = std::optional<std::string>;

class RotatorDevice {
 public:
  virtual ~RotatorDevice() = default;
  // Opens the rotator (again, after close). The limits are those the model
  // reports once open.
  virtual DeviceFault open() = 0;
  virtual RotatorLimits limits() const = 0;
  virtual DeviceFault set_position(const AzEl& position) = 0;
  virtual DeviceFault get_position(AzEl& position) = 0;
  virtual DeviceFault stop() = 0;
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
