#!/usr/bin/env python3
"""Reads the JSON of `vermilo_bench --benchmark_filter=BM_Statement --benchmark_repetitions=N
--benchmark_enable_random_interleaving=true
--benchmark_out=out.json` and prints, per statement, the median CPU time through the data sets
over the median CPU time of the same SQL run directly, and the median of those ratios."""
import json
import statistics
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
times = {}
for run in runs:
    if run.get("run_type") != "aggregate" or run.get("aggregate_name") != "median":
        continue
    _, name, kind = run["run_name"].split("/")
    times.setdefault(name, {})[kind] = run["cpu_time"]
ratios = []
for name, pair in times.items():
    ratio = pair["dataset"] / pair["direct"]
    ratios.append(ratio)
    print(f"{name:16} direct {pair['direct']:10.1f} us  dataset {pair['dataset']:10.1f} us  ratio {ratio:5.3f}")
print(f"median ratio {statistics.median(ratios):.3f}  (max {max(ratios):.3f})")
