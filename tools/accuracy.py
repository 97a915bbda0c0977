#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measure how far moontrack's tables lie from a modern ephemeris.

Runs the built program with redirected input for several stations and many
dates, reads back every tabulated row, and compares the printed azimuth,
elevation, Greenwich hour angle and declination with PyEphem (Debian's
python3-ephem) at the same instant:

  * declination and right ascension: geocentric apparent positions of date;
  * Greenwich hour angle: apparent sidereal time at Greenwich minus that
    right ascension;
  * azimuth and elevation: computed from those geocentric values for the
    station, without refraction, because that is what the program tabulates.
    The topocentric elevation (what an antenna on the Earth's surface sees,
    including the Moon's parallax of up to 0.95 degrees) is compared too.

The same short lunar theory is also evaluated here in double precision with
the true 2*pi, so the report can split each error into what the theory itself
costs and what the 32-bit arithmetic and the printed tenths of a degree add.

Run it with Debian's interpreter, which has ephem and matplotlib:

  /usr/bin/python3 tools/accuracy.py --binary build/moontrack --report
  /usr/bin/python3 tools/accuracy.py --binary build/moontrack --smoke

--report prints the tables that docs/accuracy.md quotes and writes the plot
docs/elevation_error_month.png; --smoke checks a handful of instants against
generous limits and exits non-zero when a row is far off (exit 77 when ephem
is missing, so a test runner can mark it skipped).
"""

import argparse
import datetime as dt
import math
import random
import re
import subprocess
import sys

try:
    import ephem
except ImportError:  # reported by main(), so --help works without it
    ephem = None

# Stations: (label, latitude degrees north, longitude degrees WEST positive),
# as the program takes them.
STATIONS = [
    ("45N 90W", 45.0, 90.0),
    ("33.785N 118.099W", 33.785, 118.099),
    ("52N 0", 52.0, 0.0),
    ("35.7N 139.7E", 35.7, -139.7),
    ("33.9S 151.2E", -33.9, -151.2),
]

# The program's own calendar is exact from 1 March 1900 to 28 February 2100.
FIRST_DATE = dt.date(1900, 3, 1)
LAST_DATE = dt.date(2099, 12, 31)

ROW = re.compile(
    r"^ {4,}(\d+) +(\d+\.\d) +(-?\d+\.\d) +(\d+\.\d) +([+-]\d+\.\d) ([UWJ ])$")
DAY = re.compile(
    r"POSITION OF MOON ON +(\d+) / (\d+) / (\d+) +0 - 2400 +UTC FOLLOWS:")

EPHEM_EPOCH = dt.datetime(1899, 12, 31, 12, 0)  # ephem.Date 0 = JD 2415020.0


# --- running the program ---------------------------------------------------

def answers_for(station, dates, step):
    """The whole dialogue as redirected input: one one-day request per date."""
    _, lat, lon = station
    parts = ["ACCURACY", "N", f"{lat:g},0", f"{lon:g},0", str(step), ""]
    for i, day in enumerate(dates):
        parts += [f"{day.month},{day.day},{day.year}", "1"]
        parts.append("N" if i == len(dates) - 1 else "Y")
    return ("\r".join(parts) + "\r").encode("ascii")


def run_tables(binary, station, dates, step):
    """Runs the program; returns [(datetime UT, az, el, gha, dec, mark)]."""
    out = subprocess.run([binary], input=answers_for(station, dates, step),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         check=True, timeout=600).stdout
    text = out.decode("latin-1")
    if "Redo from start" in text or " in line " in text:
        raise RuntimeError("program refused an answer or failed:\n" + text[-2000:])
    rows = []
    day = None
    for line in text.split("\r\n"):
        m = DAY.search(line)
        if m:
            month, mday, year = (int(v) for v in m.groups())
            day = dt.datetime(year, month, mday)
            continue
        m = ROW.match(line)
        if m and day is not None:
            hhmm = int(m.group(1))
            when = day + dt.timedelta(hours=hhmm // 100, minutes=hhmm % 100)
            az, el, gha, dec = (float(v) for v in m.groups()[1:5])
            rows.append((when, az, el, gha, dec, m.group(6)))
    return rows


# --- the reference ---------------------------------------------------------

def wrap180(x):
    """An angle difference in degrees, brought into (-180, 180]."""
    x = math.fmod(x, 360.0)
    if x > 180.0:
        x -= 360.0
    elif x <= -180.0:
        x += 360.0
    return x


def horizon(dec_deg, lha_deg, lat_deg):
    """Elevation and azimuth (from north through east), degrees."""
    d, h, p = (math.radians(v) for v in (dec_deg, lha_deg, lat_deg))
    sin_el = math.sin(p) * math.sin(d) + math.cos(p) * math.cos(d) * math.cos(h)
    el = math.degrees(math.asin(max(-1.0, min(1.0, sin_el))))
    az = math.degrees(math.atan2(-math.cos(d) * math.sin(h),
                                 math.sin(d) * math.cos(p)
                                 - math.cos(d) * math.sin(p) * math.cos(h)))
    return el, az % 360.0


def reference(when, lat, lon_west):
    """ephem's values at `when` (UT) for a station; degrees."""
    date = ephem.Date(when)
    moon = ephem.Moon(date)                    # no observer: geocentric
    ra, dec = math.degrees(moon.g_ra), math.degrees(moon.g_dec)
    greenwich = ephem.Observer()
    greenwich.lon, greenwich.lat, greenwich.date = "0", "0", date
    gast = math.degrees(greenwich.sidereal_time())   # apparent sidereal time
    gha = (gast - ra) % 360.0
    el, az = horizon(dec, gha - lon_west, lat)
    site = ephem.Observer()
    site.lat, site.lon = math.radians(lat), math.radians(-lon_west)
    site.elevation, site.pressure, site.date = 0.0, 0.0, date
    moon.compute(site)                          # topocentric, no refraction
    return {"az": az, "el": el, "gha": gha, "dec": dec,
            "topo_el": math.degrees(moon.alt), "topo_az": math.degrees(moon.az)}


# --- the program's theory in double precision -------------------------------

# Rates (turns per day) and values at the epoch (turns) of the five mean
# elements, and the periodic terms, as the program uses them.
ELEMENTS = {
    "L": (0.036601102, 0.751213),
    "M": (0.0362916457, 0.822513),
    "S": (0.00273777852, 0.995766),
    "D": (0.0338631922, 0.974271),
    "F": (0.0367481957, 0.0312525),
}
SIN_OBL, COS_OBL = 0.397821, 0.917463
MEAN_PARALLAX = 0.9507  # degrees


def theory(when, lat, lon_west):
    """The program's formulas with double precision and 2*pi; degrees."""
    delta = when - EPHEM_EPOCH
    days = delta.days + delta.seconds / 86400.0
    day0 = math.floor(days - 0.5) + 0.5        # days from the epoch at 0 h UT
    frac = days - day0
    e = {k: 2 * math.pi * ((days * r + v) % 1.0) for k, (r, v) in ELEMENTS.items()}
    L, M, S, D, F = e["L"], e["M"], e["S"], e["D"], e["F"]
    c = math.radians(1.0)
    lam = (L + 0.658 * c * math.sin(2 * D) + 6.289 * c * math.sin(M)
           - 1.274 * c * math.sin(M - 2 * D) - 0.186 * c * math.sin(S)
           + 0.214 * c * math.sin(2 * M) - 0.114 * c * math.sin(2 * F)
           - 0.059 * c * math.sin(2 * M - 2 * D)
           - 0.057 * c * math.sin(S - 2 * D + M))
    u = (F + 0.6593 * c * math.sin(2 * D) + 6.2303 * c * math.sin(M)
         - 1.272 * c * math.sin(M - 2 * D))
    beta = 5.144 * c * math.sin(u) - 0.146 * c * math.sin(F - 2 * D)
    sin_dec = (math.cos(beta) * math.sin(lam) * SIN_OBL
               + math.sin(beta) * COS_OBL)
    dec = math.degrees(math.asin(sin_dec))
    ra = math.degrees(math.atan2(
        math.cos(beta) * math.sin(lam) * COS_OBL - math.sin(beta) * SIN_OBL,
        math.cos(beta) * math.cos(lam))) % 360.0
    gst = (day0 * 0.065709822 + frac * 24.06576 + 6.64606) % 24.0
    gha = (gst * 15.0 - ra) % 360.0
    el, az = horizon(dec, gha - lon_west, lat)
    return {"az": az, "el": el, "gha": gha, "dec": dec}


# --- comparison ------------------------------------------------------------

COLUMNS = ("az", "el", "gha", "dec")


def errors(rows, station):
    """One record per row: the program's values and the differences."""
    _, lat, lon = station
    out = []
    for when, az, el, gha, dec, mark in rows:
        ref = reference(when, lat, lon)
        thy = theory(when, lat, lon)
        prog = {"az": az, "el": el, "gha": gha, "dec": dec}
        rec = {"when": when, "printed_el": el, "mark": mark}
        for k in COLUMNS:
            rec[k] = wrap180(prog[k] - ref[k])               # program - ephem
            rec["theory_" + k] = wrap180(thy[k] - ref[k])    # theory - ephem
            rec["arith_" + k] = wrap180(prog[k] - thy[k])    # program - theory
            # How often 32-bit arithmetic changes the printed tenth.
            rec["digit_" + k] = abs(wrap180(prog[k] - round_half_up(thy[k]))) > 0.05
        rec["az_sky"] = rec["az"] * math.cos(math.radians(el))
        rec["topo_el"] = el - ref["topo_el"]
        # An operator's correction for parallax: the mean horizontal
        # parallax of the Moon (0.9507 degrees) times cos(elevation).
        rec["topo_el_corrected"] = (el - MEAN_PARALLAX * math.cos(math.radians(el))
                                    - ref["topo_el"])
        rec["topo_az_sky"] = (wrap180(az - ref["topo_az"])
                              * math.cos(math.radians(ref["topo_el"])))
        out.append(rec)
    return out


def round_half_up(deg):
    """The program's display rounding: to tenths, halves upward."""
    return math.floor(deg * 10.0 + 0.5) / 10.0


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    k = (len(sorted_values) - 1) * p
    lo, hi = math.floor(k), math.ceil(k)
    return sorted_values[lo] + (sorted_values[hi] - sorted_values[lo]) * (k - lo)


def summary(values):
    a = sorted(abs(v) for v in values)
    return a[-1], percentile(a, 0.95), percentile(a, 0.5)


def mean(values):
    return sum(values) / len(values)


def random_dates(rng, count, first=FIRST_DATE, last=LAST_DATE):
    span = (last - first).days
    return sorted(first + dt.timedelta(days=rng.randrange(span + 1))
                  for _ in range(count))


# --- modes -------------------------------------------------------------------

def smoke(binary):
    """A few instants per station; generous limits catch a broken build or a
    broken lunar series, not the last tenth of a degree."""
    # About 1.5 times the worst error seen over 1900-2099 (docs/accuracy.md).
    limits = {"dec": 0.3, "gha": 0.55, "el": 0.5, "az_sky": 0.5}
    rng = random.Random(7)
    worst = {k: 0.0 for k in limits}
    count = 0
    for station in STATIONS:
        dates = random_dates(rng, 3)
        recs = errors(run_tables(binary, station, dates, 60), station)
        if not recs:
            print(f"no rows for {station[0]}")
            return 1
        for rec in recs:
            count += 1
            for k in limits:
                worst[k] = max(worst[k], abs(rec[k]))
                if abs(rec[k]) > limits[k]:
                    print(f"{station[0]} {rec['when']}: {k} off by {rec[k]:+.2f}")
                    return 1
    print(f"{count} rows within limits; worst "
          + ", ".join(f"{k} {v:.2f}" for k, v in worst.items()))
    return 0


def print_table(title, recs, keys, labels):
    print(f"\n{title} ({len(recs)} rows)\n")
    print("| column | max | 95th percentile | median | mean (signed) |")
    print("|---|---|---|---|---|")
    for k, label in zip(keys, labels):
        vals = [r[k] for r in recs]
        mx, p95, med = summary(vals)
        print(f"| {label} | {mx:.2f} | {p95:.2f} | {med:.2f} | {mean(vals):+.3f} |")


def report(binary, dates_per_station, step, plot_path):
    rng = random.Random(1982)
    all_recs = []
    per_station = {}
    for station in STATIONS:
        dates = random_dates(rng, dates_per_station)
        recs = errors(run_tables(binary, station, dates, step), station)
        per_station[station[0]] = recs
        all_recs += recs

    print_table("Program minus ephem, geocentric, 1900-03-01 to 2099-12-31",
                all_recs, ["az", "az_sky", "el", "gha", "dec"],
                ["AZ", "AZ x cos(EL)", "EL", "GHA", "DEC"])
    print_table("The same theory in double precision minus ephem", all_recs,
                ["theory_az", "theory_el", "theory_gha", "theory_dec"],
                ["AZ", "EL", "GHA", "DEC"])
    print_table("Program minus the same theory in double precision", all_recs,
                ["arith_az", "arith_el", "arith_gha", "arith_dec"],
                ["AZ", "EL", "GHA", "DEC"])
    print("\nRows whose printed tenth differs from the double-precision theory"
          " rounded the same way:\n")
    for k in COLUMNS:
        n = sum(r["digit_" + k] for r in all_recs)
        print(f"- {k.upper()}: {n} of {len(all_recs)} ({100.0 * n / len(all_recs):.1f} %)")
    print_table("Program minus ephem, topocentric (what the antenna sees)",
                all_recs, ["topo_el", "topo_az_sky"], ["EL", "AZ x cos(EL)"])

    print("\nBy station (95th percentile of |program - ephem|, geocentric):\n")
    print("| station | rows | AZ x cos(EL) | EL | GHA | DEC |")
    print("|---|---|---|---|---|---|")
    for name, recs in per_station.items():
        p = [summary([r[k] for r in recs])[1] for k in ("az_sky", "el", "gha", "dec")]
        print(f"| {name} | {len(recs)} | " + " | ".join(f"{v:.2f}" for v in p) + " |")

    print("\nBy period (95th percentile and max of |program - ephem|):\n")
    print("| years | rows | EL 95 % | EL max | DEC 95 % | DEC max | GHA 95 % | GHA max |")
    print("|---|---|---|---|---|---|---|---|")
    bands = [(1900, 1945), (1945, 1990), (1990, 2053), (2053, 2079), (2079, 2100)]
    for lo, hi in bands:
        recs = [r for r in all_recs if lo <= r["when"].year < hi]
        if not recs:
            continue
        cells = []
        for k in ("el", "dec", "gha"):
            mx, p95, _ = summary([r[k] for r in recs])
            cells += [f"{p95:.2f}", f"{mx:.2f}"]
        print(f"| {lo}-{hi - 1} | {len(recs)} | " + " | ".join(cells) + " |")

    print("\n32-bit cost by period (95th percentile and max of |program -"
          " the same theory in double precision|):\n")
    print("| years | EL 95 % | EL max | DEC 95 % | DEC max | GHA 95 % | GHA max |")
    print("|---|---|---|---|---|---|---|")
    for lo, hi in bands:
        recs = [r for r in all_recs if lo <= r["when"].year < hi]
        if not recs:
            continue
        cells = []
        for k in ("arith_el", "arith_dec", "arith_gha"):
            mx, p95, _ = summary([r[k] for r in recs])
            cells += [f"{p95:.2f}", f"{mx:.2f}"]
        print(f"| {lo}-{hi - 1} | " + " | ".join(cells) + " |")

    print_table("Topocentric, after taking 0.95 x cos(EL) degrees off EL",
                all_recs, ["topo_el_corrected"], ["EL"])

    low = [r for r in all_recs if r["printed_el"] < 10.0]
    print_table("Topocentric elevation error of rows below 10 degrees", low,
                ["topo_el"], ["EL"])

    calendar_check(binary)
    if plot_path:
        month_plot(binary, plot_path)


def calendar_check(binary):
    """Dates where the program's calendar is a day off: which day do the
    printed rows really belong to?"""
    station = STATIONS[0]
    print("\nCalendar check (median |DEC error| and |EL error| against the"
          " labelled date and the days beside it):\n")
    print("| labelled date | rows | vs day before | vs labelled day | vs day after |")
    print("|---|---|---|---|---|")
    for day in (dt.date(1900, 1, 15), dt.date(1900, 2, 20), dt.date(1900, 3, 15),
                dt.date(2099, 12, 15), dt.date(2100, 3, 15)):
        rows = run_tables(binary, station, [day], 60)
        cells = []
        for shift in (-1, 0, 1):
            moved = [(r[0] + dt.timedelta(days=shift),) + tuple(r[1:]) for r in rows]
            recs = errors(moved, station)
            med_dec = percentile(sorted(abs(r["dec"]) for r in recs), 0.5)
            med_el = percentile(sorted(abs(r["el"]) for r in recs), 0.5)
            cells.append(f"{med_dec:.2f} / {med_el:.2f}")
        print(f"| {day.isoformat()} | {len(rows)} | " + " | ".join(cells) + " |")


def month_plot(binary, path):
    """Elevation error over one month at one station, 10-minute rows."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    station = STATIONS[0]
    first = dt.date(2024, 7, 1)
    dates = [first + dt.timedelta(days=i) for i in range(31)]
    recs = errors(run_tables(binary, station, dates, 10), station)
    t = [r["when"] for r in recs]
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(10, 6.5), sharex=True)
    top.plot(t, [r["el"] for r in recs], ".", ms=2, color="tab:blue",
             label="program - ephem (geocentric)")
    top.plot(t, [r["theory_el"] for r in recs], ".", ms=1, color="tab:orange",
             label="same theory in double precision - ephem")
    top.axhline(0, color="black", lw=0.5)
    top.set_ylabel("elevation error, degrees")
    top.set_title(f"Moon elevation error, station {station[0]}, July 2024, "
                  "rows every 10 minutes")
    top.legend(loc="upper right", fontsize=8, markerscale=4)
    top.grid(alpha=0.3)
    bottom.plot(t, [r["topo_el"] for r in recs], ".", ms=2, color="tab:red",
                label="program - ephem (topocentric: the Moon seen from the station)")
    bottom.axhline(0, color="black", lw=0.5)
    bottom.set_ylabel("elevation error, degrees")
    bottom.set_xlabel("UTC date")
    bottom.legend(loc="upper right", fontsize=8, markerscale=4)
    bottom.grid(alpha=0.3)
    fig.autofmt_xdate()
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    print(f"\nwrote {path} ({len(recs)} rows)")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default="build/moontrack")
    mode = ap.add_mutually_exclusive_group(required=True)
    mode.add_argument("--smoke", action="store_true")
    mode.add_argument("--report", action="store_true")
    ap.add_argument("--dates", type=int, default=1000,
                    help="random dates per station for --report")
    ap.add_argument("--step", type=int, default=20,
                    help="printing increment in minutes for --report")
    ap.add_argument("--plot", default="docs/elevation_error_month.png",
                    help="PNG for --report; empty for none")
    args = ap.parse_args()
    if ephem is None:
        print("python3-ephem is not installed (Debian: python3-ephem; use /usr/bin/python3)")
        return 77
    if args.smoke:
        return smoke(args.binary)
    report(args.binary, args.dates, args.step, args.plot)
    return 0


if __name__ == "__main__":
    sys.exit(main())
