#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up cost of the table program: the processor time (user + system) of
# one whole process answering a short request on standard input, output to
# /dev/null. A one-day request is over in about two milliseconds, too short
# for /usr/bin/time and for perf stat -r (which would give the answers to the
# first run only), so each run is spawned here with its own copy of the
# answers and measured from the children's resource use around it.
#
#   bench/startup.py [--rounds R] [--runs N] [--days D] PROGRAM...
#
# Each round runs every PROGRAM N times in turn, so that all of them see the
# same load; the median and the quartiles of the R x N runs are printed per
# program. --days 0 gives no answers at all: the program starts, asks the
# first question, meets the end of its input and stops, which is start-up
# alone. An empty C program is a useful third PROGRAM: what exec and the C
# library cost on this machine.
import argparse
import os
import resource
import statistics
import tempfile


def answers(days):
    if days == 0:
        return b""
    return f"QX9Z\rN\r1\r\r1,1,2025\r{days}\rN\r".encode()


def one_run(program, answers_path, null):
    with open(answers_path, "rb") as f:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        pid = os.posix_spawn(program, [program], os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, f.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, null, 1)])
        os.waitpid(pid, 0)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    p = argparse.ArgumentParser(description="processor time of short runs of the table program")
    p.add_argument("--rounds", type=int, default=10)
    p.add_argument("--runs", type=int, default=20, help="runs of each program per round")
    p.add_argument("--days", type=int, default=1, help="days of the request (0: no answers)")
    p.add_argument("programs", nargs="+")
    a = p.parse_args()
    programs = [os.path.abspath(x) for x in a.programs]
    times = {x: [] for x in programs}
    null = os.open(os.devnull, os.O_WRONLY)
    with tempfile.NamedTemporaryFile(prefix="moontrack-startup-") as f:
        f.write(answers(a.days))
        f.flush()
        for _ in range(a.rounds):
            for x in programs:
                times[x].extend(one_run(x, f.name, null) for _ in range(a.runs))
    print(f"{a.rounds} rounds of {a.runs} runs, {a.days}-day request; "
          f"load average {os.getloadavg()[0]:.1f}")
    for x in programs:
        q = statistics.quantiles([t * 1e3 for t in times[x]], n=4)
        print(f"{x}: median {q[1]:.3f} ms CPU (quartiles {q[0]:.3f}, {q[2]:.3f})")


if __name__ == "__main__":
    main()
