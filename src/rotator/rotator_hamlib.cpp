// SPDX-License-Identifier: GPL-3.0-or-later
// Rotators through Hamlib's C library: every call of the library is in this
// file. A handle lives from one open to its close; a reopen starts from a new
// handle, so a rotator that was lost (a daemon restarted, a serial port
// plugged in again) comes back as it was first opened. The library is loaded
// when the first rotator opens, not with the program: a run without a rotator
// or a rig never loads it and the libraries it brings.
#include <hamlib/rotator.h>

#include <mutex>

#include "rotator/rotator_device.h"
#include "rotator/rotator_limits.h"
#include "sys/shared_library.h"

namespace moontrack::rotator {

namespace {

#ifndef MOONTRACK_HAMLIB_LIBRARY
#define MOONTRACK_HAMLIB_LIBRARY "libhamlib.so.4"
#endif

// The library's calls for rotators.
struct RotatorApi {
  decltype(&::rig_set_debug) rig_set_debug = nullptr;
  decltype(&::rigerror2) rigerror2 = nullptr;
  decltype(&::rot_init) rot_init = nullptr;
  decltype(&::rot_open) rot_open = nullptr;
  decltype(&::rot_close) rot_close = nullptr;
  decltype(&::rot_cleanup) rot_cleanup = nullptr;
  decltype(&::rot_set_position) rot_set_position = nullptr;
  decltype(&::rot_get_position) rot_get_position = nullptr;
  decltype(&::rot_stop) rot_stop = nullptr;
  decltype(&::rot_token_lookup) rot_token_lookup = nullptr;
  decltype(&::rot_set_conf) rot_set_conf = nullptr;
};

struct LoadedApi {
  const RotatorApi* api = nullptr;  // nullptr: the library or a call is missing
  std::string why;                  // then the loader's reason
};

// The calls, loaded at the first use and kept for the run.
const LoadedApi& loaded_api() {
  static const LoadedApi loaded = [] {
    LoadedApi l;
    static RotatorApi api;
    const sys::WantedCall calls[] = {
        sys::wanted("rig_set_debug", api.rig_set_debug),
        sys::wanted("rigerror2", api.rigerror2),
        sys::wanted("rot_init", api.rot_init),
        sys::wanted("rot_open", api.rot_open),
        sys::wanted("rot_close", api.rot_close),
        sys::wanted("rot_cleanup", api.rot_cleanup),
        sys::wanted("rot_set_position", api.rot_set_position),
        sys::wanted("rot_get_position", api.rot_get_position),
        sys::wanted("rot_stop", api.rot_stop),
        sys::wanted("rot_token_lookup", api.rot_token_lookup),
        sys::wanted("rot_set_conf", api.rot_set_conf),
    };
    if (auto why = sys::load_calls(MOONTRACK_HAMLIB_LIBRARY, calls)) {
      l.why = std::move(*why);
      return l;
    }
    l.api = &api;
    return l;
  }();
  return loaded;
}

// The calls of an open handle: loaded, as the handle exists.
const RotatorApi& hamlib() { return *loaded_api().api; }

// The library's own text for an error code, without the debugging trace
// that rigerror() prepends and without its line end.
std::string hamlib_text(int code) {
  const char* raw = hamlib().rigerror2(code);
  std::string text = raw != nullptr ? raw : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

// The fault of a call that returned `code`, keeping the code; `before`
// says what the call was about ("serial_speed=9600: ").
Fault hamlib_fault(int code, const std::string& before = {}) {
  return Fault::device(before + hamlib_text(code), code);
}

Fault not_open() { return Fault::device("not open"); }

class HamlibRotator final : public RotatorDevice {
 public:
  explicit HamlibRotator(RotatorSpec spec) : spec_(std::move(spec)) {}
  ~HamlibRotator() override { close(); }
  HamlibRotator(const HamlibRotator&) = delete;
  HamlibRotator& operator=(const HamlibRotator&) = delete;

  std::optional<Fault> open() override {
    close();
    if (loaded_api().api == nullptr) return Fault::device("cannot load Hamlib: " + loaded_api().why);
    quiet_library();
    rot_ = hamlib().rot_init(static_cast<rot_model_t>(spec_.model));
    if (rot_ == nullptr) return Fault::device("no such rotator model in Hamlib (rotctl -l lists them)");
    model_name_ = rot_->caps->model_name != nullptr ? rot_->caps->model_name : "";
    if (!spec_.device.empty()) {
      if (const auto fault = set_conf("rot_pathname", spec_.device)) return fail(*fault);
    }
    for (const auto& [key, value] : spec_.conf) {
      if (const auto fault = set_conf(key, value)) return fail(*fault);
    }
    const int code = hamlib().rot_open(rot_);
    if (code != RIG_OK) return fail(hamlib_fault(code));
    open_ = true;
    // Limits as the open model reports them: a network daemon passes on those
    // of the rotator behind it.
    limits_ = {{rot_->state.min_az, rot_->state.max_az}, {rot_->state.min_el, rot_->state.max_el}};
    physical_az_.reset();
    if (aliases_negative_azimuth(spec_.model)) physical_az_ = unaliased_azimuth_range(limits_.az);
    return std::nullopt;
  }

  RotatorLimits limits() const override { return limits_; }
  std::optional<AxisRange> physical_az() const override { return physical_az_; }

  std::optional<Fault> set_position(const AzEl& position) override {
    if (!open_) return not_open();
    const int code = hamlib().rot_set_position(rot_, static_cast<azimuth_t>(position.az_deg),
                                      static_cast<elevation_t>(position.el_deg));
    if (code != RIG_OK) return hamlib_fault(code);
    return std::nullopt;
  }

  Result<AzEl> get_position() override {
    if (!open_) return not_open();
    azimuth_t az = 0;
    elevation_t el = 0;
    const int code = hamlib().rot_get_position(rot_, &az, &el);
    if (code != RIG_OK) return hamlib_fault(code);
    return AzEl{az, el};
  }

  std::optional<Fault> stop() override {
    if (!open_) return not_open();
    const int code = hamlib().rot_stop(rot_);
    if (code != RIG_OK) return hamlib_fault(code);
    return std::nullopt;
  }

  void close() override {
    if (rot_ == nullptr) return;
    if (open_) hamlib().rot_close(rot_);
    hamlib().rot_cleanup(rot_);
    rot_ = nullptr;
    open_ = false;
  }

  std::string name() const override {
    std::string text = "model " + std::to_string(spec_.model);
    if (!model_name_.empty()) text += " (" + model_name_ + ")";
    if (!spec_.device.empty()) text += " at " + spec_.device;
    return text;
  }

 private:
  // The library writes its warnings to standard error, which would break
  // into the screen; its error codes say enough.
  static void quiet_library() {
    static std::once_flag once;
    std::call_once(once, [] { hamlib().rig_set_debug(RIG_DEBUG_NONE); });
  }

  std::optional<Fault> set_conf(const std::string& key, const std::string& value) {
    const token_t token = hamlib().rot_token_lookup(rot_, key.c_str());
    if (token == RIG_CONF_END) return Fault::device("the model has no setting " + key);
    const int code = hamlib().rot_set_conf(rot_, token, value.c_str());
    if (code != RIG_OK) return hamlib_fault(code, key + "=" + value + ": ");
    return std::nullopt;
  }

  Fault fail(Fault fault) {
    close();
    return fault;
  }

  RotatorSpec spec_;
  ROT* rot_ = nullptr;
  bool open_ = false;
  std::string model_name_;
  RotatorLimits limits_;
  std::optional<AxisRange> physical_az_;
};

}  // namespace

std::unique_ptr<RotatorDevice> make_hamlib_rotator(const RotatorSpec& spec) {
  return std::make_unique<HamlibRotator>(spec);
}

bool rotator_support_built() { return true; }

}  // namespace moontrack::rotator
