#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference values for the live program's accuracy tests, from PyEphem
(Debian's python3-ephem), an ephemeris independent of ERFA.

  live_reference.py positions
      one line per station and instant, 1950-2050, stations pole to pole:
      lat_deg,lon_deg,height_m,ut_unix,delta_t_s,az_deg,alt_deg,
      topo_distance_km,topo_range_rate_m_s
      Azimuth and elevation are topocentric and geometric (no refraction).
      The topocentric distance is PyEphem's distance of the Moon computed
      for the observer; the range rate is its central difference over +-10 s.
  live_reference.py risings H0_DEG
      lat_deg,lon_deg,height_m,start_unix,rise_unix,set_unix: the next rise
      and set of the Moon's centre over the geometric horizon H0_DEG after
      each start (empty when PyEphem finds none within two days).
  live_reference.py crossings H0_DEG LAT,LON,HEIGHT
      start_unix,delta_t_s,rise_unix,set_unix: the next upward and downward
      crossings of the geometric elevation H0_DEG by the Moon's centre after
      each of 2020-2030's starts, roots of PyEphem's own elevation
      (scanned in steps the elevation cannot cross, bisected to 0.01 s;
      empty when none within two days).
  live_reference.py range_rates LAT,LON,HEIGHT,UT_UNIX ...
      one line per argument: lat_deg,lon_deg,height_m,ut_unix,delta_t_s,
      topo_distance_km,topo_range_rate_m_s, the range rate a five-point
      central difference over +-1200 s (see range_rate below).

  live_reference.py places LAT,LON,HEIGHT,UT_UNIX ...
      one line per argument: lat_deg,lon_deg,height_m,ut_unix,delta_t_s,
      az_deg,alt_deg,topo_distance_km at that instant, the date given to
      the microsecond (for instants a second apart).

  live_reference.py sun
      lat_deg,lon_deg,height_m,ut_unix,delta_t_s,sun_alt_deg,
      sun_moon_separation_deg,moon_illuminated_fraction: the Sun's geometric
      altitude and its separation from the Moon seen from the station, and
      the Moon's lit fraction seen from the Earth's centre, every 11 days
      and some hours from 1950 to 2050 at the stations of `positions`.

  live_reference.py windows START_UT DAYS PAIR ... [--horizon AZ:EL,...]
      a first line delta_t_s at the start, then for each PAIR (HOME/DX, each
      LAT,LON,HEIGHT,MIN_EL) its mutual windows over DAYS days from
      START_UT: pair_index,open_unix,close_unix,open_at_start,close_at_end.
      A window is open while both stations see the Moon's centre above their
      minimum refracted elevations (and the home station above the horizon
      profile at the Moon's azimuth, straight lines between the points
      round through north): the limits are turned into geometric ones with
      the radio ray bending of ITU-R P.834 (limits up to 10 deg), the
      geometric elevations found on a 60 s grid and each change bisected to
      0.05 s. The pairs are worked in parallel.

PyEphem reads its dates as UT; delta_t_s is its own TT-UT there, so a test
can put ERFA on the same two time scales. Exits 77 when ephem is missing.
"""

import math
import sys

try:
    import ephem
except ImportError:
    print("python3-ephem is not installed: the accuracy tests need it", file=sys.stderr)
    sys.exit(77)

AU_KM = 149597870.7
UNIX_EPOCH_DJD = ephem.Date("1970/1/1 00:00:00")  # Dublin Julian days

STATIONS = [
    (89.5, 0.0, 0.0),
    (70.0, -150.0, 100.0),
    (52.5, 13.4, 50.0),
    (35.0, 139.0, 0.0),
    (0.0, -78.0, 2800.0),
    (-33.9, 18.4, 0.0),
    (-66.0, 110.0, 0.0),
    (-89.5, 0.0, 2835.0),
]
RISING_STATIONS = [s for s in STATIONS if abs(s[0]) <= 66.0]


def djd(unix):
    return ephem.Date(UNIX_EPOCH_DJD + unix / 86400.0)


def unix_of(date):
    return (float(date) - UNIX_EPOCH_DJD) * 86400.0


def observer(lat, lon, height, unix):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = height
    o.pressure = 0.0
    o.date = djd(unix)
    return o


def topo_distance_km(lat, lon, height, unix):
    """PyEphem gives a body computed for an observer its distance from the
    observer (the parallax applied), so earth_distance is topocentric."""
    m = ephem.Moon(observer(lat, lon, height, unix))
    return m.earth_distance * AU_KM, m


def instants(step_days, first=-631152000.0, last=2524608000.0):
    """Unix seconds from 1950 to 2050, the hour of day varying."""
    t = first
    k = 0
    while t < last:
        yield t + (k * 7919) % 86400
        t += step_days * 86400.0
        k += 1


def positions():
    for unix in instants(73.1):
        for lat, lon, height in STATIONS:
            d, m = topo_distance_km(lat, lon, height, unix)
            d_plus, _ = topo_distance_km(lat, lon, height, unix + 10.0)
            d_minus, _ = topo_distance_km(lat, lon, height, unix - 10.0)
            rate = (d_plus - d_minus) * 1000.0 / 20.0
            dt = ephem.delta_t(djd(unix))
            print(f"{lat},{lon},{height},{unix:.1f},{dt:.4f},{math.degrees(m.az):.7f},"
                  f"{math.degrees(m.alt):.7f},{d:.4f},{rate:.4f}")


def range_rate(lat, lon, height, unix):
    """The topocentric range rate (m/s) at `unix`. PyEphem keeps a distance
    in single precision, a step of about 35 m at the Moon, so a difference
    over seconds measures that rounding. The stencil (1, -8, 8, -1) / 12h
    with h = 600 s leaves about 0.016 m/s RMS of it, and its own error,
    h^4/30 times the fifth derivative (the Earth's rotation dominates it),
    stays under 1e-4 m/s."""
    h = 600.0
    d = [topo_distance_km(lat, lon, height, unix + k * h)[0] for k in (-2, -1, 1, 2)]
    return (d[0] - 8.0 * d[1] + 8.0 * d[2] - d[3]) * 1000.0 / (12.0 * h)


def range_rates(cases):
    for case in cases:
        lat, lon, height, unix = (float(f) for f in case.split(","))
        d, _ = topo_distance_km(lat, lon, height, unix)
        dt = ephem.delta_t(djd(unix))
        print(f"{lat},{lon},{height},{unix:.1f},{dt:.4f},{d:.4f},"
              f"{range_rate(lat, lon, height, unix):.5f}")


def places(cases):
    for case in cases:
        lat, lon, height, unix = (float(f) for f in case.split(","))
        d, m = topo_distance_km(lat, lon, height, unix)
        dt = ephem.delta_t(djd(unix))
        print(f"{lat},{lon},{height},{unix:.6f},{dt:.6f},{math.degrees(m.az):.9f},"
              f"{math.degrees(m.alt):.9f},{d:.4f}")


def risings(h0_deg):
    for unix in instants(97.3):
        for lat, lon, height in RISING_STATIONS:
            o = observer(lat, lon, height, unix)
            o.horizon = str(h0_deg)
            fields = []
            for find in (o.next_rising, o.next_setting):
                try:
                    t = unix_of(find(ephem.Moon(), start=djd(unix), use_center=True))
                    fields.append(f"{t:.1f}" if t - unix < 2 * 86400.0 else "")
                except (ephem.AlwaysUpError, ephem.NeverUpError):
                    fields.append("")
            print(f"{lat},{lon},{height},{unix:.1f},{fields[0]},{fields[1]}")


def crossings(h0_deg, station):
    lat, lon, height = (float(f) for f in station.split(","))
    h0 = math.radians(h0_deg)
    o = observer(lat, lon, height, 0.0)
    moon = ephem.Moon()

    def above(unix):
        o.date = djd(unix)
        moon.compute(o)
        return moon.alt - h0

    # No step further than the elevation could move at 20 deg/h, at least
    # a minute, so a short skim over the horizon is not stepped across.
    max_rate = math.radians(20.0) / 3600.0
    for unix in instants(19.3, first=1577836800.0, last=1893456000.0):
        found = {True: "", False: ""}
        t, v = unix, above(unix)
        while t - unix < 2 * 86400.0 and not (found[True] and found[False]):
            t2 = t + min(3600.0, max(60.0, abs(v) / max_rate))
            v2 = above(t2)
            rising = v < 0.0 <= v2
            if (rising or v >= 0.0 > v2) and not found[rising]:
                a, b, fa = t, t2, v
                while b - a > 0.01:
                    c = 0.5 * (a + b)
                    fc = above(c)
                    if (fc < 0.0) == (fa < 0.0):
                        a, fa = c, fc
                    else:
                        b = c
                root = 0.5 * (a + b)
                if root - unix < 2 * 86400.0:
                    found[rising] = f"{root:.2f}"
            t, v = t2, v2
        dt = ephem.delta_t(djd(unix))
        print(f"{unix:.1f},{dt:.4f},{found[True]},{found[False]}")


def sun():
    for unix in instants(11.3):
        for lat, lon, height in STATIONS[1:-1]:
            o = observer(lat, lon, height, unix)
            s = ephem.Sun(o)
            m = ephem.Moon(o)
            separation = ephem.separation((s.az, s.alt), (m.az, m.alt))
            lit = ephem.Moon(djd(unix)).moon_phase
            dt = ephem.delta_t(djd(unix))
            print(f"{lat},{lon},{height},{unix:.1f},{dt:.4f},{math.degrees(s.alt):.6f},"
                  f"{math.degrees(separation):.6f},{lit:.6f}")


def radio_bending_deg(el_deg, height_m):
    """ITU-R P.834's ray bending (degrees) at an apparent elevation up to
    10 degrees, the height held within 0..3 km as the formula is stated."""
    t = el_deg
    h = min(max(height_m / 1000.0, 0.0), 3.0)
    return 1.0 / (1.314 + 0.6437 * t + 0.02869 * t * t
                  + h * (0.2305 + 0.09428 * t + 0.01096 * t * t) + 0.008583 * h * h)


def profile_elevation(profile, az_deg):
    """The obstruction at an azimuth: straight lines between the (sorted)
    points, the last joined to the first through north."""
    if not profile:
        return -90.0
    if len(profile) == 1:
        return profile[0][1]
    az = az_deg % 360.0
    for (a0, e0), (a1, e1) in zip(profile, profile[1:]):
        if a0 <= az < a1:
            return e0 + (e1 - e0) * (az - a0) / (a1 - a0)
    (a0, e0), (a1, e1) = profile[-1], profile[0]
    span = a1 + 360.0 - a0
    along = (az - a0) % 360.0
    return e0 + (e1 - e0) * along / span


def windows_of_pair(job):
    index, start, days, pair, profile = job
    home, dx = ([float(f) for f in s.split(",")] for s in pair.split("/"))
    for st in (home, dx):
        if st[3] > 10.0 or max([e for _, e in profile] or [0.0]) > 10.0:
            raise SystemExit("windows: limits above 10 degrees are outside the bending formula")
    moon = ephem.Moon()
    observers = [observer(st[0], st[1], st[2], start) for st in (home, dx)]

    def limit(st, el_deg):
        return math.radians(el_deg - radio_bending_deg(el_deg, st[2]))

    dx_limit = limit(dx, dx[3])

    def margin(unix):
        o = observers[0]
        o.date = djd(unix)
        moon.compute(o)
        home_el = max(home[3], profile_elevation(profile, math.degrees(moon.az)))
        m_home = moon.alt - limit(home, home_el)
        o = observers[1]
        o.date = djd(unix)
        moon.compute(o)
        return min(m_home, moon.alt - dx_limit)

    end = start + days * 86400.0
    step = 60.0
    rows = []
    t, v = start, margin(start)
    opened = start if v > 0.0 else None
    while t < end:
        t2 = min(end, t + step)
        v2 = margin(t2)
        if (v > 0.0) != (v2 > 0.0):
            a, b, fa = t, t2, v
            while b - a > 0.05:
                c = 0.5 * (a + b)
                fc = margin(c)
                if (fc > 0.0) == (fa > 0.0):
                    a, fa = c, fc
                else:
                    b = c
            root = 0.5 * (a + b)
            if v2 > 0.0:
                opened = root
            else:
                rows.append((opened, root, opened == start, False))
                opened = None
        t, v = t2, v2
    if opened is not None:
        rows.append((opened, end, opened == start, True))
    return [f"{index},{a:.2f},{b:.2f},{int(s)},{int(e)}" for a, b, s, e in rows]


def windows(start, days, pairs, profile):
    import multiprocessing
    print(f"{ephem.delta_t(djd(start)):.4f}")
    jobs = [(i, start, days, pair, profile) for i, pair in enumerate(pairs)]
    with multiprocessing.Pool(min(len(jobs), 6)) as pool:
        for lines in pool.map(windows_of_pair, jobs):
            for line in lines:
                print(line)


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "positions":
        positions()
    elif len(sys.argv) == 3 and sys.argv[1] == "risings":
        risings(float(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "crossings":
        crossings(float(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) >= 3 and sys.argv[1] == "range_rates":
        range_rates(sys.argv[2:])
    elif len(sys.argv) >= 3 and sys.argv[1] == "places":
        places(sys.argv[2:])
    elif len(sys.argv) == 2 and sys.argv[1] == "sun":
        sun()
    elif len(sys.argv) >= 5 and sys.argv[1] == "windows":
        args = sys.argv[4:]
        profile = []
        if "--horizon" in args:
            at = args.index("--horizon")
            profile = sorted(tuple(float(f) for f in p.split(":"))
                             for p in args[at + 1].split(","))
            args = args[:at] + args[at + 2:]
        windows(float(sys.argv[2]), float(sys.argv[3]), args, profile)
    else:
        print("usage: live_reference.py positions | risings H0_DEG"
              " | crossings H0_DEG LAT,LON,HEIGHT"
              " | range_rates LAT,LON,HEIGHT,UT_UNIX ..."
              " | places LAT,LON,HEIGHT,UT_UNIX ... | sun"
              " | windows START_UT DAYS HOME/DX ... [--horizon AZ:EL,...]", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
