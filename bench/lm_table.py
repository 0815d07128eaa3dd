#!/usr/bin/env python3
"""Turns lm_bench's JSON output into a Markdown table, Cfit::LMFit beside GSL.

    lm_bench --benchmark_out=lm.json --benchmark_out_format=json
    bench/lm_table.py lm.json
"""
import json
import sys


def main(path):
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        solver, problem = b["name"].split("/", 1)
        runs.setdefault(problem, {})[solver] = b

    def cells(b):
        if b is None:
            return ["", "", "", "", "", "", ""]
        digits = b.get("digits")
        sd = b.get("sdDigits")
        return [
            "%d" % b["result"],
            "%d" % b["iter"],
            "%d + %d" % (b["nfev"], b["njev"]),
            "%.3g" % b["cpu_time"],
            "%.10g" % b["error"],
            "" if digits is None else "%.1f" % digits,
            "" if sd is None else "%.1f" % sd,
        ]

    head = ["result", "iter", "f + J evals", "CPU ms", "error", "digits", "sd digits"]
    print("| problem | " + " | ".join("LM " + h for h in head) + " | " +
          " | ".join("GSL " + h for h in head) + " |")
    print("|---" * (1 + 2 * len(head)) + "|")
    for problem, solvers in runs.items():
        print("| " + problem + " | " + " | ".join(cells(solvers.get("LMFit"))) + " | " +
              " | ".join(cells(solvers.get("GSL"))) + " |")


if __name__ == "__main__":
    main(sys.argv[1])
