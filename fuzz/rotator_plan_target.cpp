// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator's pass planner, its choice of an azimuth's turn, the check of
// a device's limits, the pointing policy and the tracker over a fake rotator,
// for arbitrary limits, readings, settings and samples, the numbers drawn
// from the input so that not-a-number, the infinities and 1e30 come easily.
//
// Properties:
//  - no crash, no undefined behaviour, and every call returns at once: a
//    loop whose count grows with a range is a libFuzzer timeout;
//  - a plan of finite samples over a finite range has a point for every
//    sample, and one that fits lies inside the range;
//  - an azimuth's turn for a finite azimuth in a finite range of sensible
//    size is finite and inside the range;
//  - limits that pass the device check lie inside the physical ranges;
//  - the tracker never sends a position that is not finite or lies outside
//    the physical ranges, whatever the device reports.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "rotator/fake_rotator.h"
#include "rotator/pointing_policy.h"
#include "rotator/rotator_limits.h"
#include "rotator/tracker.h"
#include "rotator/wrap_plan.h"

namespace {

namespace rot = moontrack::rotator;
using moontrack::fuzz::require;

// Numbers from the input: a selector byte, then what it needs.
class Numbers {
 public:
  Numbers(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  double next() {
    switch (byte() % 8) {
      case 0: {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case 1: return std::nan("");
      case 2: return HUGE_VAL;
      case 3: return -HUGE_VAL;
      case 4: return 1e30;
      case 5: return -1e30;
      case 6: return (static_cast<double>(byte()) - 128.0) * 10.0;
      default: {
        const auto high = static_cast<std::uint16_t>(byte() << 8);
        const auto raw = static_cast<std::int16_t>(high | byte());
        return static_cast<double>(raw) / 10.0;
      }
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool finite_range(const rot::AxisRange& r, double most) {
  return std::isfinite(r.min_deg) && std::isfinite(r.max_deg) && r.min_deg <= r.max_deg &&
         std::fabs(r.min_deg) <= most && std::fabs(r.max_deg) <= most;
}

bool inside(double v, const rot::AxisRange& r) { return v >= r.min_deg - 1e-6 && v <= r.max_deg + 1e-6; }

std::string text(double a, double b) { return std::to_string(a) + " " + std::to_string(b); }

void check_plan(Numbers& in, const std::vector<rot::AzimuthSample>& samples) {
  const rot::AxisRange range{in.next(), in.next()};
  const double current = in.next();
  const bool with_current = (in.byte() & 1) != 0;
  const auto plan = rot::plan_pass(samples, range, with_current ? std::optional<double>(current) : std::nullopt);
  bool finite_samples = true;
  for (const auto& s : samples) finite_samples = finite_samples && std::isfinite(s.time_s) && std::isfinite(s.az_deg);
  if (!samples.empty() && finite_samples && finite_range(range, 1e300)) {
    require(plan.path.size() == samples.size(), "a plan has a point for every sample");
  }
  if (plan.fits && finite_range(range, 1e9)) {
    for (const auto& p : plan.path) {
      require(inside(p.az_deg, range), "a plan that fits lies inside the range", text(range.min_deg, range.max_deg));
    }
  }
  const double az = in.next();
  const double anchor = in.next();
  const double turn = rot::represent_azimuth(az, range, (in.byte() & 1) != 0 ? std::optional<double>(anchor)
                                                                              : std::nullopt);
  if (std::isfinite(az) && std::fabs(az) <= 1e9 && finite_range(range, 1e9)) {
    require(std::isfinite(turn) && inside(turn, range), "an azimuth's turn lies in the range",
            text(az, range.min_deg) + " " + std::to_string(range.max_deg) + " -> " + std::to_string(turn));
  }
  (void)rot::planned_azimuth(plan, in.next());
}

void check_tracker(Numbers& in, const std::vector<rot::AzimuthSample>& samples) {
  rot::test::FakeRotator fake;
  fake.model_limits = {{in.next(), in.next()}, {in.next(), in.next()}};
  const auto checked = rot::check_device_limits(fake.model_limits);
  if (checked) {
    require(finite_range(checked->limits.az, 720.0) && inside(checked->limits.az.min_deg, rot::physical_az_range) &&
                inside(checked->limits.az.max_deg, rot::physical_az_range),
            "checked azimuth limits are physical");
    require(finite_range(checked->limits.el, 180.0) && inside(checked->limits.el.min_deg, rot::physical_el_range) &&
                inside(checked->limits.el.max_deg, rot::physical_el_range),
            "checked elevation limits are physical");
  }
  fake.position = {in.next(), in.next()};
  fake.rate_deg_per_s = std::fabs(in.next());
  rot::PointingSettings settings;
  settings.offset = {in.next(), in.next()};
  settings.step_deg = in.next();
  settings.min_el_deg = in.next();
  const std::uint8_t flags = in.byte();
  if ((flags & 1) != 0) settings.park = rot::AzEl{in.next(), in.next()};
  if ((flags & 2) != 0) settings.az_range = rot::AxisRange{in.next(), in.next()};
  if ((flags & 4) != 0) settings.el_range = rot::AxisRange{in.next(), in.next()};
  if ((flags & 8) != 0) settings.move_windows = {rot::MoveWindow{in.byte() % 60, in.byte() % 60}};
  settings.park_on_exit = (flags & 16) != 0;
  settings.stall_seconds = 2.0;
  rot::Tracker tracker(fake, settings);
  if (tracker.start()) return;
  tracker.plan(samples);
  for (int i = 0; i < 8 && in.more(); ++i) {
    const double time_s = in.next();
    tracker.update(time_s, rot::AzEl{in.next(), in.next()});
    if ((in.byte() & 1) != 0) fake.position = {in.next(), in.next()};
    fake.advance(1.0);
  }
  double now = 0.0;
  tracker.finish({[&now] { return now; },
                  [&](double s) {
                    now += s;
                    fake.advance(s);
                  },
                  {}});
  for (const auto& c : fake.commands) {
    require(rot::finite_position(c), "every command is a finite position", text(c.az_deg, c.el_deg));
    require(inside(c.az_deg, rot::physical_az_range) && inside(c.el_deg, rot::physical_el_range),
            "every command lies in the physical ranges", text(c.az_deg, c.el_deg));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Numbers in(data, size);
  // The samples come first: a count, then time and azimuth pairs.
  std::vector<rot::AzimuthSample> samples(in.byte());
  for (auto& s : samples) s = {in.next(), in.next()};
  check_plan(in, samples);
  check_tracker(in, samples);
  return 0;
}
