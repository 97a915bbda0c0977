// SPDX-License-Identifier: GPL-3.0-or-later
// A build without Hamlib: a rotator can be named but never opened.
#include "rotator/rotator_device.h"

namespace moontrack::rotator {

namespace {

class AbsentRotator final : public RotatorDevice {
 public:
  explicit AbsentRotator(const RotatorSpec& spec) : model_(spec.model) {}
  DeviceFault open() override {
    return "this build has no rotator support (it was built without Hamlib, Debian libhamlib-dev)";
  }
  RotatorLimits limits() const override { return {}; }
  DeviceFault set_position(const AzEl&) override { return "not open"; }
  DeviceFault get_position(AzEl&) override { return "not open"; }
  DeviceFault stop() override { return "not open"; }
  void close() override {}
  std::string name() const override { return "model " + std::to_string(model_); }

 private:
  int model_;
};

}  // namespace

std::unique_ptr<RotatorDevice> make_hamlib_rotator(const RotatorSpec& spec) {
  return std::make_unique<AbsentRotator>(spec);
}

bool rotator_support_built() { return false; }

}  // namespace moontrack::rotator
