#!/usr/bin/python3
"""Times numpy.loadtxt on data files, for comparison with datareader_bench.

Run by hand (python3-numpy from Debian), for example on the files that
datareader_bench keeps when PELKO_BENCH_KEEP=1 is set:

    bench/numpy_loadtxt.py /tmp/datareader_bench_1234/*.txt
"""
import os
import sys
import time

import numpy


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for path in paths:
        best = cpu = None
        for _ in range(3):
            start, start_cpu = time.perf_counter(), time.process_time()
            data = numpy.loadtxt(path)
            seconds = time.perf_counter() - start
            seconds_cpu = time.process_time() - start_cpu
            best = seconds if best is None else min(best, seconds)
            cpu = seconds_cpu if cpu is None else min(cpu, seconds_cpu)
        size = os.path.getsize(path)
        print(f"{path}: {data.shape[0]} lines, {size / 1e6:.1f} MB, best of 3: "
              f"{best:.3f} s ({size / 1e6 / best:.1f} MB/s), "
              f"CPU {cpu:.3f} s ({size / 1e6 / cpu:.1f} MB/s)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
