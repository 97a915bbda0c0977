#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times a base version of the program against the working tree, side by side
# in one hyperfine run on this machine: a whole year's tables (365 days from
# 2025 January 1 at a one-minute increment, the built-in station) written to
# /dev/null. Then the peak memory of each, and the benchmarks of bench/ built
# against both (the working tree's benchmark sources, where the base version
# can compile them).
#
#   bench/compare.sh [base-ref]     (default: main)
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

command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 1; }

echo "== building $base"
mkdir -p "$scratch/base"
git -C "$root" archive "$base" | tar -x -C "$scratch/base"
# The working tree's benchmarks, so both sides run the same benchmark code.
rm -rf "$scratch/base/bench" && cp -r "$root/bench" "$scratch/base/bench"
cmake -S "$scratch/base" -B "$scratch/base/build" -DMOONTRACK_TESTS=OFF >/dev/null
cmake --build "$scratch/base/build" -j "$jobs" --target moontrack >/dev/null
base_bench=yes
cmake --build "$scratch/base/build" -j "$jobs" --target moontrack_bench >/dev/null 2>&1 || base_bench=no

echo "== building the working tree"
make -C "$root" build >/dev/null

printf 'QX9Z\rN\r1\r\r1,1,2025\r365\rN\r' > "$scratch/year.in"
before="$scratch/base/build/moontrack"
after="$root/build/moontrack"
cmp <("$before" < "$scratch/year.in") <("$after" < "$scratch/year.in") \
  && echo "== the two year tables are identical"

hyperfine --warmup 1 --runs "${RUNS:-10}" \
  -n "$base" "$before < $scratch/year.in > /dev/null" \
  -n "working tree" "$after < $scratch/year.in > /dev/null"

for side in before after; do
  bin=${!side}
  /usr/bin/time -f "$side: peak resident %M KB, %e s" "$bin" < "$scratch/year.in" > /dev/null
done

filter='BM_lunar_chain_one_day|BM_row_formatting|BM_whole_run/365'
if [ "$base_bench" = yes ]; then
  echo "== benchmarks, $base"
  "$scratch/base/build/bench/moontrack_bench" --benchmark_filter="$filter"
else
  echo "== $base cannot build the benchmarks of the working tree; only the run above compares it"
fi
echo "== benchmarks, working tree"
"$root/build/bench/moontrack_bench" --benchmark_filter="$filter"
