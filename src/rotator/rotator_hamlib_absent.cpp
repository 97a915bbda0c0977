// SPDX-License-Identifier: GPL-3.0-or-later
// A build without Hamlib: a rotator can be named but never opened.
#include "rotator/rotator_device.h"

namespace moontrack::rotator {

namespace {

// Keeps a caller's code the same whether or not the library was built in. open() always fails with
// the reason, and the position and stop calls then fail as "not open", so a caller that handles
// faults needs no case of its own. close() has nothing to release.
class AbsentRotator final : public RotatorDevice {
 public:
  explicit AbsentRotator(const RotatorSpec& spec) : model_(spec.model) {}
  std::optional<Fault> open() override {
    return Fault::device("this build has no rotator support (it was built without Hamlib, Debian libhamlib-dev)");
  }
  RotatorLimits limits() const override { return {}; }
  std::optional<Fault> set_position(const AzEl&) override { return not_open(); }
  Result<AzEl> get_position() override { return not_open(); }
  std::optional<Fault> stop() override { return not_open(); }
  void close() override {}
  std::string name() const override { return "model " + std::to_string(model_); }

 private:
  static Fault not_open() { return Fault::device("not open"); }

  int model_;
};

}  // namespace

std::unique_ptr<RotatorDevice> make_hamlib_rotator(const RotatorSpec& spec) {
  // Only the model number is kept from `spec`, so name() gives no device.
  return std::make_unique<AbsentRotator>(spec);
}

bool rotator_support_built() { return false; }

}  // namespace moontrack::rotator
