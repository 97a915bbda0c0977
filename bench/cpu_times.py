#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Alternating whole runs of two programs on the same answers, timed by the
# kernel's account of each child's processor time (user + system, from
# wait4), which has microsecond resolution where /usr/bin/time gives
# hundredths of a second: a year's run is about 0.2 s, so steps of a few per
# cent need the finer figure.
#
#   bench/cpu_times.py ANSWERS RUNS INSTANTS NAME_A PROGRAM_A NAME_B PROGRAM_B
#
# Each round runs A then B with ANSWERS on standard input and standard
# output to /dev/null. Prints the median CPU time of each, per instant, the
# ratio B/A with the quartiles of the per-round ratios, and each one's peak
# resident memory.
import os
import statistics
import sys


def one_run(program, answers):
    pid = os.fork()
    if pid == 0:
        try:
            fd = os.open(answers, os.O_RDONLY)
            os.dup2(fd, 0)
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            os.execv(program, [program])
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} failed (status {os.waitstatus_to_exitcode(status)})")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    if len(sys.argv) != 8:
        sys.exit("usage: cpu_times.py ANSWERS RUNS INSTANTS NAME_A PROGRAM_A NAME_B PROGRAM_B")
    answers, runs, instants = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    names, programs = (sys.argv[4], sys.argv[6]), (sys.argv[5], sys.argv[7])
    times = ([], [])
    peaks = [0, 0]
    for _ in range(runs):
        for side in (0, 1):
            cpu, peak = one_run(programs[side], answers)
            times[side].append(cpu)
            peaks[side] = max(peaks[side], peak)
    ratios = sorted(b / a for a, b in zip(*times))
    print(f"== year run, {runs} alternating rounds, CPU time (user + system) from wait4; "
          f"load average {os.getloadavg()[0]:.1f}")
    for side in (0, 1):
        m = statistics.median(times[side])
        print(f"{names[side]:<14} {m:.4f} s  {m * 1e9 / instants:.0f} ns an instant  "
              f"peak resident {peaks[side]} KB")
    quartiles = statistics.quantiles(ratios, n=4) if len(ratios) >= 2 else [ratios[0]] * 3
    print(f"ratio          {statistics.median(times[1]) / statistics.median(times[0]):.3f} "
          f"of {names[0]}'s time (per-round ratios: quartiles {quartiles[0]:.3f} .. {quartiles[2]:.3f})")


if __name__ == "__main__":
    main()
