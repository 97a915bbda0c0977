// SPDX-License-Identifier: GPL-3.0-or-later
// A build without Hamlib: a rig can be named but never opened.
#include "radio/rig_device.h"

namespace moontrack::radio {

namespace {

// Stands in for a rig when Hamlib is not built in: it can be created and named, but open() returns
// a fault and the operations that report a result answer "not open", so the same factory links in
// either build.
class AbsentRig final : public RigDevice {
 public:
  explicit AbsentRig(const RigSpec& spec) : model_(spec.model) {}
  std::optional<Fault> open() override {
    return Fault::device("this build has no rig support (it was built without Hamlib, Debian libhamlib-dev)");
  }
  // Default caps mean no split and tuning step 0, that is, not known.
  RigCaps caps() const override { return {}; }
  std::optional<Fault> set_split() override { return not_open(); }
  std::optional<Fault> set_freq(double) override { return not_open(); }
  Result<double> get_freq() override { return not_open(); }
  std::optional<Fault> set_split_freq(double) override { return not_open(); }
  Result<double> get_split_freq() override { return not_open(); }
  Result<bool> get_ptt() override { return not_open(); }
  void close() override {}
  std::string name() const override { return "model " + std::to_string(model_); }

 private:
  // Carries no not-offered code, so not_offered() is false and a caller sees a failure.
  static Fault not_open() { return Fault::device("not open"); }

  int model_;
};

}  // namespace

std::unique_ptr<RigDevice> make_hamlib_rig(const RigSpec& spec) { return std::make_unique<AbsentRig>(spec); }

bool rig_support_built() { return false; }

}  // namespace moontrack::radio
