#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a base version of the program against the working tree, side by side
# in one run on this machine: a whole year's tables (365 days from 2025
# January 1 at a one-minute increment) written to /dev/null, at each of
# three stations, alternating the two programs RUNS times (default 15) and
# taking the median of each one's CPU time as the kernel counts it
# (bench/cpu_times.py), with the peak memory of each.
# First the year tables of four stations must be the same bytes from both;
# three of them are then timed.
# Then the benchmarks of bench/ built against
# both (the working tree's benchmark sources, where the base version can
# compile them).
#
#   bench/compare.sh [base-ref]     (default: main)
#   BASE_BUILD=dir bench/compare.sh  (a base build folder made before: the
#                                     base is not built again)
#
# The base is exported with git archive into a scratch folder and built
# there; nothing in the working tree or its build folder is touched except
# that build/ is brought up to date.
set -euo pipefail
base=${1:-main}
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
jobs=$(nproc 2>/dev/null || echo 2)
scratch=$(mktemp -d /tmp/moontrack-compare-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

command -v python3 >/dev/null || { echo "python3 is needed (apt-get install python3)" >&2; exit 1; }

base_build=${BASE_BUILD:-$scratch/base/build}
base_name=$base
[ -n "${BASE_BUILD:-}" ] && base_name=base
if [ -z "${BASE_BUILD:-}" ]; then
  echo "== building $base"
  mkdir -p "$scratch/base"
  git -C "$root" archive "$base" | tar -x -C "$scratch/base"
  # The working tree's benchmarks, so both sides run the same benchmark code.
  rm -rf "$scratch/base/bench" && cp -r "$root/bench" "$scratch/base/bench"
  cmake -S "$scratch/base" -B "$base_build" -DMOONTRACK_TESTS=OFF >/dev/null
  cmake --build "$base_build" -j "$jobs" --target moontrack >/dev/null
  cmake --build "$base_build" -j "$jobs" --target moontrack_bench >/dev/null 2>&1 || true
fi
base_bench=no
[ -x "$base_build/bench/moontrack_bench" ] && base_bench=yes

echo "== building the working tree"
make -C "$root" build >/dev/null

before="$base_build/moontrack"
after="$root/build/moontrack"
# The three stations timed (the built-in one, one north-east of Greenwich,
# one in the south-west) and one near the pole, whose tables are only compared.
stations=('QX9Z\rN\r' 'MID\rN\r52,30\r-13,24\r' 'SOUTH\rN\r-33.9,0\r-151.2,0\r'
          'POLAR\rN\r78,13\r-15,38\r')
names=('built-in station' '52,30 / -13,24' '-33.9,0 / -151.2,0' '78,13 / -15,38')
for i in 0 1 2 3; do
  printf "${stations[$i]}1\r\r1,1,2025\r365\rN\r" > "$scratch/station$i.in"
  if cmp -s <("$before" < "$scratch/station$i.in") <("$after" < "$scratch/station$i.in"); then
    echo "== ${names[$i]}: the two year tables are identical"
  else
    echo "== ${names[$i]}: THE YEAR TABLES DIFFER" >&2
    exit 1
  fi
done

runs=${RUNS:-15}
for i in 0 1 2; do
  echo "== ${names[$i]}"
  python3 "$root/bench/cpu_times.py" "$scratch/station$i.in" "$runs" 525965 \
    "$base_name" "$before" "working tree" "$after"
done

filter='BM_lunar_chain_one_day|BM_row_formatting|BM_whole_run/365'
if [ "$base_bench" = yes ]; then
  echo "== benchmarks, $base_name"
  "$base_build/bench/moontrack_bench" --benchmark_filter="$filter"
else
  echo "== $base_name cannot build the benchmarks of the working tree; only the run above compares it"
fi
echo "== benchmarks, working tree"
"$root/build/bench/moontrack_bench" --benchmark_filter="$filter"
