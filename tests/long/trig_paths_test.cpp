// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 trigonometry against the C library's, over the whole per-instant
// chain: every stored value of every instant of two hundred years, at
// stations from pole to pole, must be the same float, bit for bit, and so
// must the selection of every row; on each path every short cut must give
// what the full steps give (the selection the sweep makes with its elevation
// short cut, the series with its sines by the angle-sum formulas, the count's
// position from double precision); and whole
// runs must write the same tables, byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "trig_paths.h"

// The copy compared with the program as built: the library trigonometry, or
// (soft_path_tests) the software extended type.
#ifndef TRIG_PATHS_REFERENCE
#define TRIG_PATHS_REFERENCE moontrack_reference
#define TRIG_PATHS_REFERENCE_NAME "library"
#endif

TRIG_PATHS_DECLARE(moontrack)
TRIG_PATHS_DECLARE(TRIG_PATHS_REFERENCE)

namespace trig_paths {
namespace {

struct Station {
  const char* name;
  float latitude_deg;
  float longitude_deg;  // west positive
};

// Poles, the equator, both tropics (the Moon passes near the zenith there),
// both hemispheres, east and west, the date line.
constexpr Station stations[] = {
    {"north pole", 90.0F, 0.0F},
    {"south pole", -90.0F, 0.0F},
    {"near the north pole", 89.75F, -123.5F},
    {"near the south pole", -89.5F, 45.25F},
    {"equator, Greenwich", 0.0F, 0.0F},
    {"equator, date line west", 0.0F, 180.0F},
    {"equator, date line east", 0.0F, -180.0F},
    {"45 N 90 W", 45.0F, 90.0F},
    {"51.5 N 0.1 W", 51.5F, 0.1F},
    {"35.7 N 139.7 E", 35.7F, -139.7F},
    {"33.9 S 151.2 E", -33.9F, -151.2F},
    {"23.4 N 110 W, tropic", 23.4F, 110.0F},
    {"23.4 S 70 W, tropic", -23.4F, 70.0F},
    {"28.5 N 80.6 W, highest declination", 28.5F, 80.6F},
    {"28.5 S 20 E, highest declination", -28.5F, -20.0F},
    {"19.3 N 155 W", 19.3F, 155.0F},
    {"64.8 N 147.7 W", 64.8F, 147.7F},
    {"77.8 S 166.7 E", -77.8F, -166.7F},
    {"10 N 100 E", 10.0F, -100.0F},
    {"5.5 S 36 W", -5.5F, 36.0F},
};
constexpr std::size_t station_count = sizeof stations / sizeof stations[0];

// Increments that end exactly on 2400 and ones that do not (the last row is
// then clamped to 2400 or the day ends short of it).
constexpr float increments[] = {2.0F, 2.7F, 5.0F, 7.0F, 13.7F, 15.0F, 45.0F, 60.0F, 0.5F, 3.3F, 11.0F};
constexpr std::size_t increment_count = sizeof increments / sizeof increments[0];

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Every date from 1900 January 1 to 2100 December 31.
std::vector<Day> all_dates() {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<Day> dates;
  for (int y = 1900; y <= 2100; ++y) {
    for (int m = 1; m <= 12; ++m) {
      const int n = lengths[m - 1] + (m == 2 && leap(y) ? 1 : 0);
      for (int d = 1; d <= n; ++d) {
        dates.push_back({static_cast<float>(m), static_cast<float>(d), static_cast<float>(y), 1.0F, 0.0F, 0.0F});
      }
    }
  }
  return dates;
}

bool same_values(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct Mismatch {
  Day day;
  std::size_t index = 0;   // first differing value of the day
  float fast = 0.0F;
  float reference = 0.0F;
};

TEST(TrigPaths, every_stored_value_of_two_centuries_is_the_same_float_on_both_paths) {
  const std::vector<Day> dates = all_dates();
  std::atomic<long> instants{0};
  std::atomic<long> values{0};
  std::atomic<long> failures{0};
  std::atomic<long> differing_days{0};
  std::atomic<long> short_cut_differences{0};
  std::mutex lock;
  std::vector<Day> again;
  std::vector<Mismatch> mismatches;

  // Each date runs twice: at one station with a one-minute increment, and at
  // another with one of the other increments.
  const auto work = [&](std::size_t first, std::size_t stride) {
    std::vector<float> fast;
    std::vector<float> reference;
    for (std::size_t i = first; i < dates.size(); i += stride) {
      for (int pass = 0; pass < 2; ++pass) {
        Day day = dates[i];
        const Station& s = stations[(i * 7 + static_cast<std::size_t>(pass) * 3) % station_count];
        day.latitude_deg = s.latitude_deg;
        day.longitude_deg = s.longitude_deg;
        day.step_minutes = pass == 0 ? 1.0F : increments[(i / 3) % increment_count];
        // Near-horizon mode on every fifth date of the second pass.
        if (pass == 1 && i % 5 == 0) day.elevation_limit_deg = 10.0F;
        fast.clear();
        reference.clear();
        long differences = 0;
        const long n = moontrack::trig_paths_impl::day_values(day, fast, differences);
        (void)TRIG_PATHS_REFERENCE::trig_paths_impl::day_values(day, reference, differences);
        short_cut_differences += differences;
        instants += n;
        values += static_cast<long>(reference.size());
        bool failed = false;
        for (const float v : reference) failed = failed || v != v;  // a failure's NaN marker
        if (failed || !same_values(fast, reference)) {
          const std::lock_guard<std::mutex> hold(lock);
          again.push_back(day);
        }
      }
    }
  };
  const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, t, threads);
  for (std::thread& t : pool) t.join();

  // The threads share the program's one line counter, so the line a failure
  // names is only certain with one thread: days with a failure or a
  // difference are compared once more alone, and only that comparison counts.
  std::vector<float> fast;
  std::vector<float> reference;
  for (const Day& day : again) {
    fast.clear();
    reference.clear();
    long ignored = 0;
    (void)moontrack::trig_paths_impl::day_values(day, fast, ignored);
    (void)TRIG_PATHS_REFERENCE::trig_paths_impl::day_values(day, reference, ignored);
    for (const float v : reference) {
      if (v != v) {
        ++failures;
        const auto bits = std::bit_cast<std::uint32_t>(v);
        std::printf("failure recorded: %g/%g/%g step %g at %g, %g: message %u, line %u\n",
                    static_cast<double>(day.month), static_cast<double>(day.day),
                    static_cast<double>(day.year), static_cast<double>(day.step_minutes),
                    static_cast<double>(day.latitude_deg), static_cast<double>(day.longitude_deg),
                    (bits >> 16) & 0x3FU, bits & 0xFFFFU);
      }
    }
    if (!same_values(fast, reference)) {
      ++differing_days;
      std::size_t k = 0;
      while (k < fast.size() && k < reference.size() &&
             std::memcmp(&fast[k], &reference[k], sizeof(float)) == 0) {
        ++k;
      }
      if (mismatches.size() < 20) {
        mismatches.push_back({day, k, k < fast.size() ? fast[k] : 0.0F,
                              k < reference.size() ? reference[k] : 0.0F});
      }
    }
  }

  std::printf("%zu dates, %ld instants, %ld stored values compared, %ld failures recorded, "
              "%ld days with a difference, %ld instants where a short cut differs from the full steps\n",
              dates.size(), instants.load(), values.load(), failures.load(), differing_days.load(),
              short_cut_differences.load());
  const SweepFallBacks f = moontrack::trig_paths_impl::sweep_fall_backs();
  std::printf("the sweep's double-precision path: %ld of %ld elevations and %ld of %ld azimuths "
              "took the extended steps\n",
              f.elevation_extended, f.instants, f.azimuth_extended, f.rows);
  for (const bool fast_path : {true, false}) {
    long computed = 0;
    long fall_backs = 0;
    if (fast_path) {
      moontrack::trig_paths_impl::count_position_tally(computed, fall_backs);
    } else {
      TRIG_PATHS_REFERENCE::trig_paths_impl::count_position_tally(computed, fall_backs);
    }
    std::printf("%s: %ld day counts computed, %ld positions left to the extended steps (%.2g)\n",
                fast_path ? "x87" : TRIG_PATHS_REFERENCE_NAME, computed, fall_backs,
                computed > 0 ? static_cast<double>(fall_backs) / static_cast<double>(computed) : 0.0);
    EXPECT_LT(fall_backs * 100, computed * 3 + 100)
        << "the double-precision position decides too rarely";
  }
  RecordProperty("instants", std::to_string(instants.load()));
  RecordProperty("values", std::to_string(values.load()));
  RecordProperty("differing_days", std::to_string(differing_days.load()));
  for (const Mismatch& m : mismatches) {
    ADD_FAILURE() << m.day.month << "/" << m.day.day << "/" << m.day.year << " step "
                  << m.day.step_minutes << " at " << m.day.latitude_deg << ", "
                  << m.day.longitude_deg << ": value " << m.index << " is " << m.fast
                  << " (x87) against " << m.reference << " (" TRIG_PATHS_REFERENCE_NAME ")";
  }
  EXPECT_GE(instants.load(), 100000000L);
  EXPECT_EQ(differing_days.load(), 0);
  EXPECT_EQ(short_cut_differences.load(), 0)
      << "instants where a short cut (the sweep's elevation, the series' angle-sum sines, "
         "the count's position from double precision) "
         "differs from the full steps";
}

std::string year_answers(const char* station) {
  return std::string(station) + "1\r\r1,1,2025\r365\rN\r";
}

TEST(TrigPaths, a_year_of_tables_at_one_minute_is_the_same_byte_for_byte) {
  // The built-in station, a southern one east of Greenwich, one near the pole.
  const std::string answers[] = {
      year_answers("QX9Z\rN\r"),
      year_answers("SOUTH\rN\r-33,52\r-151,13\r"),
      year_answers("POLAR\rN\r78,13\r-15,38\r"),
  };
  std::string fast[3];
  std::string reference[3];
  std::vector<std::thread> pool;
  for (int i = 0; i < 3; ++i) {
    pool.emplace_back([&, i] { fast[i] = moontrack::trig_paths_impl::whole_run(answers[i]); });
    pool.emplace_back([&, i] { reference[i] = TRIG_PATHS_REFERENCE::trig_paths_impl::whole_run(answers[i]); });
  }
  for (std::thread& t : pool) t.join();
  for (int i = 0; i < 3; ++i) {
    std::printf("station %d: %zu bytes\n", i, fast[i].size());
    EXPECT_GT(fast[i].size(), 1000000U) << i;
    EXPECT_TRUE(fast[i] == reference[i]) << "tables differ for station " << i;
  }
}

}  // namespace
}  // namespace trig_paths
