// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/plan_request.h"

#include "live/horizon_file.h"
#include "live/station_file.h"

namespace moontrack {

// Gathers a plan's input from the settings: the home station is copied first, then the horizon is
// read, then the DX stations are added from the list and from the files. The first file that gives
// a fault ends the work, and what was gathered until then is dropped with it.
Result<PlanInput> make_plan_request(const LiveSettings& s, double from_s) {
  PlanInput in;
  plan::PlanRequest& r = in.request;
  r.from_s = from_s;
  r.days = s.plan.days;
  r.dut1_s = s.dut1_s;
  r.freq_mhz = s.freq_mhz;
  r.refraction = s.refraction;
  r.home.call = s.station_text;
  r.home.lat_deg = s.station.lat_deg;
  r.home.lon_deg = s.station.lon_deg;
  r.home.height_m = s.height_m;
  r.home.min_el_deg = s.min_el_deg;
  r.home.source = "home";
  if (!s.plan.horizon_file.empty()) {
    Result<plan::HorizonProfile> profile = read_horizon_file(s.plan.horizon_file);
    if (!profile) return profile.fault();
    r.horizon = std::move(*profile);
  }
  // One limit serves the --dx stations directly and goes to read_station_file for the files'
  // stations.
  const double dx_min_el = s.plan.dx_min_el_deg.value_or(s.min_el_deg);
  for (const DxInput& d : s.dx_list) {
    plan::PlanStation st;
    st.call = d.call;
    st.lat_deg = d.point.lat_deg;
    st.lon_deg = d.point.lon_deg;
    st.height_m = d.height_m.value_or(s.dx_height_m);
    st.min_el_deg = dx_min_el;
    st.source = "--dx";
    r.dx.push_back(std::move(st));
  }
  for (const std::string& path : s.plan.dx_files) {
    Result<StationList> list = read_station_file(path, dx_min_el, s.dx_height_m);
    if (!list) return list.fault();
    // Moves out of each element but leaves the vector its length, so the count of stations read
    // below still holds.
    for (plan::PlanStation& st : list->stations) r.dx.push_back(std::move(st));
    if (!list->skipped.empty()) {
      const std::size_t n = list->skipped.size();
      in.counts.push_back(escaped(path) + ": " + std::to_string(n) + (n == 1 ? " line" : " lines") +
                          " skipped, " + std::to_string(list->stations.size()) + " stations read");
      for (std::string& why : list->skipped) in.skipped.push_back(std::move(why));
    }
  }
  return in;
}

}  // namespace moontrack
