// SPDX-License-Identifier: GPL-3.0-or-later
// Rigs through Hamlib's C library: every call of the library for a rig is in
// this file. A handle lives from one open to its close; a reopen starts from
// a new handle, so a rig that was lost (a daemon restarted, a serial port
// plugged in again) comes back as it was first opened. The library is loaded
// when the first rig opens, not with the program: a run without a rig or a
// rotator never loads it and the libraries it brings.
#include <hamlib/rig.h>

#include <mutex>

#include "radio/rig_device.h"
#include "sys/shared_library.h"

namespace moontrack::radio {

static_assert(code_not_implemented == -RIG_ENIMPL && code_not_available == -RIG_ENAVAIL);

namespace {

#ifndef MOONTRACK_HAMLIB_LIBRARY
#define MOONTRACK_HAMLIB_LIBRARY "libhamlib.so.4"
#endif

// The library's calls for rigs.
struct RigApi {
  decltype(&::rig_set_debug) rig_set_debug = nullptr;
  decltype(&::rigerror2) rigerror2 = nullptr;
  decltype(&::rig_init) rig_init = nullptr;
  decltype(&::rig_open) rig_open = nullptr;
  decltype(&::rig_close) rig_close = nullptr;
  decltype(&::rig_cleanup) rig_cleanup = nullptr;
  decltype(&::rig_set_cache_timeout_ms) rig_set_cache_timeout_ms = nullptr;
  decltype(&::rig_set_split_vfo) rig_set_split_vfo = nullptr;
  decltype(&::rig_set_freq) rig_set_freq = nullptr;
  decltype(&::rig_get_freq) rig_get_freq = nullptr;
  decltype(&::rig_set_split_freq) rig_set_split_freq = nullptr;
  decltype(&::rig_get_split_freq) rig_get_split_freq = nullptr;
  decltype(&::rig_get_ptt) rig_get_ptt = nullptr;
  decltype(&::rig_token_lookup) rig_token_lookup = nullptr;
  decltype(&::rig_set_conf) rig_set_conf = nullptr;
};

struct LoadedApi {
  const RigApi* api = nullptr;  // nullptr: the library or a call is missing
  std::string why;              // then the loader's reason
};

// The calls, loaded at the first use and kept for the run.
const LoadedApi& loaded_api() {
  static const LoadedApi loaded = [] {
    LoadedApi l;
    static RigApi api;
    const sys::WantedCall calls[] = {
        sys::wanted("rig_set_debug", api.rig_set_debug),
        sys::wanted("rigerror2", api.rigerror2),
        sys::wanted("rig_init", api.rig_init),
        sys::wanted("rig_open", api.rig_open),
        sys::wanted("rig_close", api.rig_close),
        sys::wanted("rig_cleanup", api.rig_cleanup),
        sys::wanted("rig_set_cache_timeout_ms", api.rig_set_cache_timeout_ms),
        sys::wanted("rig_set_split_vfo", api.rig_set_split_vfo),
        sys::wanted("rig_set_freq", api.rig_set_freq),
        sys::wanted("rig_get_freq", api.rig_get_freq),
        sys::wanted("rig_set_split_freq", api.rig_set_split_freq),
        sys::wanted("rig_get_split_freq", api.rig_get_split_freq),
        sys::wanted("rig_get_ptt", api.rig_get_ptt),
        sys::wanted("rig_token_lookup", api.rig_token_lookup),
        sys::wanted("rig_set_conf", api.rig_set_conf),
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
const RigApi& hamlib() { return *loaded_api().api; }

// The library's own text for an error code, without its line end.
std::string hamlib_text(int code) {
  const char* raw = hamlib().rigerror2(code);
  std::string text = raw != nullptr ? raw : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

Fault hamlib_fault(int code, const std::string& before = {}) {
  // The library's codes are negative in some versions' returns and positive
  // in others'; the fault carries the negative one.
  const int negative = code > 0 ? -code : code;
  return Fault::device(before + hamlib_text(negative), negative);
}

Fault not_open() { return Fault::device("not open"); }

class HamlibRig final : public RigDevice {
 public:
  explicit HamlibRig(RigSpec spec) : spec_(std::move(spec)) {}
  ~HamlibRig() override { close(); }
  HamlibRig(const HamlibRig&) = delete;
  HamlibRig& operator=(const HamlibRig&) = delete;

  std::optional<Fault> open() override {
    close();
    if (loaded_api().api == nullptr) return Fault::device("cannot load Hamlib: " + loaded_api().why);
    quiet_library();
    rig_ = hamlib().rig_init(static_cast<rig_model_t>(spec_.model));
    if (rig_ == nullptr) return Fault::device("no such rig model in Hamlib (rigctl -l lists them)");
    model_name_ = rig_->caps->model_name != nullptr ? rig_->caps->model_name : "";
    if (!spec_.device.empty()) {
      if (const auto fault = set_conf("rig_pathname", spec_.device)) return fail(*fault);
    }
    for (const auto& [key, value] : spec_.conf) {
      if (const auto fault = set_conf(key, value)) return fail(*fault);
    }
    const int code = hamlib().rig_open(rig_);
    if (code != RIG_OK) return fail(hamlib_fault(code));
    open_ = true;
    // Every reading from the rig itself: the library's cache (half a second
    // by default in 4.5, one timeout for all its entries) would show a
    // frequency or a PTT changed at the rig as it was before.
    hamlib().rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
    // As the open rig reports them: the network model passes on those of the
    // rig behind the daemon.
    caps_ = {};
    caps_.split = rig_->caps->set_split_vfo != nullptr && rig_->caps->set_split_freq != nullptr;
    for (const tuning_step_list& step : rig_->state.tuning_steps) {
      if (step.ts <= 0) break;
      const auto hz = static_cast<double>(step.ts);
      if (caps_.tuning_step_hz == 0.0 || hz < caps_.tuning_step_hz) caps_.tuning_step_hz = hz;
    }
    return std::nullopt;
  }

  RigCaps caps() const override { return caps_; }

  std::optional<Fault> set_split() override {
    if (!open_) return not_open();
    return checked(hamlib().rig_set_split_vfo(rig_, RIG_VFO_CURR, RIG_SPLIT_ON, RIG_VFO_TX));
  }

  std::optional<Fault> set_freq(double hz) override {
    if (!open_) return not_open();
    return checked(hamlib().rig_set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(hz)));
  }

  Result<double> get_freq() override {
    if (!open_) return not_open();
    freq_t hz = 0;
    if (const auto fault = checked(hamlib().rig_get_freq(rig_, RIG_VFO_CURR, &hz))) return *fault;
    return static_cast<double>(hz);
  }

  std::optional<Fault> set_split_freq(double hz) override {
    if (!open_) return not_open();
    const auto tx = static_cast<freq_t>(hz);
    if (const auto fault = checked(hamlib().rig_set_split_freq(rig_, RIG_VFO_TX, tx))) return fault;
    // Hamlib 4.5 skips the transmit VFO, and reports success, when the
    // frequency asked for is the one it reads on the receive VFO (the sked
    // frequency both ways, with --doppler none): read it back, and where it
    // did not take, hand it to the model as the library does otherwise
    // (a rig is taken as having split only where the model has this call).
    freq_t now = 0;
    int code = hamlib().rig_get_split_freq(rig_, RIG_VFO_CURR, &now);
    if (code > 0) code = -code;
    if (code == -RIG_ENIMPL || code == -RIG_ENAVAIL || (code == RIG_OK && now == tx)) return std::nullopt;
    if (code != RIG_OK) return hamlib_fault(code);
    if (rig_->caps->set_split_freq == nullptr) return std::nullopt;
    return checked(rig_->caps->set_split_freq(rig_, RIG_VFO_TX, tx));
  }

  Result<double> get_split_freq() override {
    if (!open_) return not_open();
    freq_t hz = 0;
    if (const auto fault = checked(hamlib().rig_get_split_freq(rig_, RIG_VFO_CURR, &hz))) return *fault;
    return static_cast<double>(hz);
  }

  Result<bool> get_ptt() override {
    if (!open_) return not_open();
    ptt_t ptt = RIG_PTT_OFF;
    if (const auto fault = checked(hamlib().rig_get_ptt(rig_, RIG_VFO_CURR, &ptt))) return *fault;
    return ptt != RIG_PTT_OFF;
  }

  void close() override {
    if (rig_ == nullptr) return;
    if (open_) hamlib().rig_close(rig_);
    hamlib().rig_cleanup(rig_);
    rig_ = nullptr;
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

  static std::optional<Fault> checked(int code) {
    if (code != RIG_OK) return hamlib_fault(code);
    return std::nullopt;
  }

  std::optional<Fault> set_conf(const std::string& key, const std::string& value) {
    const token_t token = hamlib().rig_token_lookup(rig_, key.c_str());
    if (token == RIG_CONF_END) return Fault::device("the model has no setting " + key);
    const int code = hamlib().rig_set_conf(rig_, token, value.c_str());
    if (code != RIG_OK) return hamlib_fault(code, key + "=" + value + ": ");
    return std::nullopt;
  }

  Fault fail(Fault fault) {
    close();
    return fault;
  }

  RigSpec spec_;
  RIG* rig_ = nullptr;
  bool open_ = false;
  std::string model_name_;
  RigCaps caps_;
};

}  // namespace

std::unique_ptr<RigDevice> make_hamlib_rig(const RigSpec& spec) { return std::make_unique<HamlibRig>(spec); }

bool rig_support_built() { return true; }

}  // namespace moontrack::radio
