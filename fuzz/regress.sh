#!/usr/bin/env bash
# One fuzz target over its checked-in seeds plus RUNS fresh inputs, with a fixed
# seed so that a failure repeats. New inputs and crash files go to WORK, never
# to the seeds. Usage: regress.sh TARGET SEEDS WORK RUNS
set -euo pipefail
target=$1 seeds=$2 work=$3 runs=$4
rm -rf "$work"
mkdir -p "$work/new"
exec "$target" "$work/new" "$seeds" -runs="$runs" -seed=1 -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$work/" -print_final_stats=1
