#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a base version of the program against the working tree, side by side
# in one run on this machine: a whole year's tables (365 days from 2025
# January 1 at a one-minute increment, the built-in station) written to
# /dev/null, with hyperfine where it is installed, otherwise by alternating
# the two programs RUNS times and taking the median of each one's CPU time.
# First the year tables of three stations (the built-in one, a southern one
# east of Greenwich, one near the pole) must be the same bytes from both.
# Then the peak memory of each, and the benchmarks of bench/ built against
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

[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 1; }

base_build=${BASE_BUILD:-$scratch/base/build}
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
stations=('QX9Z\rN\r' 'SOUTH\rN\r-33,52\r-151,13\r' 'POLAR\rN\r78,13\r-15,38\r')
for i in 0 1 2; do
  printf "${stations[$i]}1\r\r1,1,2025\r365\rN\r" > "$scratch/station$i.in"
  if cmp -s <("$before" < "$scratch/station$i.in") <("$after" < "$scratch/station$i.in"); then
    echo "== station $i: the two year tables are identical"
  else
    echo "== station $i: THE YEAR TABLES DIFFER" >&2
    exit 1
  fi
done
cp "$scratch/station0.in" "$scratch/year.in"

runs=${RUNS:-10}
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 1 --runs "$runs" \
    -n "$base" "$before < $scratch/year.in > /dev/null" \
    -n "working tree" "$after < $scratch/year.in > /dev/null"
else
  # Alternating runs, so both see the same load; CPU seconds (user + system)
  # are less disturbed by other work on the machine than the wall clock.
  : > "$scratch/before.times"
  : > "$scratch/after.times"
  for ((r = 0; r < runs; ++r)); do
    for side in before after; do
      /usr/bin/time -a -o "$scratch/$side.times" -f "%U %S %e" "${!side}" < "$scratch/year.in" > /dev/null
    done
  done
  median() { awk '{ print $1 + $2, $3 }' "$1" | sort -n | awk '{ c[NR] = $1; w[NR] = $2 }
    END { m = int((NR + 1) / 2); printf "%.3f %.3f\n", c[m], w[m] }'; }
  read -r cpu_before wall_before < <(median "$scratch/before.times")
  read -r cpu_after wall_after < <(median "$scratch/after.times")
  instants=525965
  awk -v b="$cpu_before" -v a="$cpu_after" -v n="$instants" -v runs="$runs" -v base="$base" 'BEGIN {
    printf "== year run, median of %d alternating runs (CPU seconds, user + system)\n", runs
    printf "%-14s %.3f s  %.0f ns an instant\n", base, b, b * 1e9 / n
    printf "%-14s %.3f s  %.0f ns an instant\n", "working tree", a, a * 1e9 / n
    printf "speed-up       %.2f x\n", b / a }'
fi

for side in before after; do
  bin=${!side}
  /usr/bin/time -f "$side: peak resident %M KB, %e s" "$bin" < "$scratch/year.in" > /dev/null
done

filter='BM_lunar_chain_one_day|BM_row_formatting|BM_whole_run/365'
if [ "$base_bench" = yes ]; then
  echo "== benchmarks, $base"
  "$base_build/bench/moontrack_bench" --benchmark_filter="$filter"
else
  echo "== $base cannot build the benchmarks of the working tree; only the run above compares it"
fi
echo "== benchmarks, working tree"
"$root/build/bench/moontrack_bench" --benchmark_filter="$filter"
