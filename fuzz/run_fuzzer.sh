#!/usr/bin/env bash
# run_fuzzer.sh [--fresh] FUZZER SEEDS WORK SECONDS: runs a libFuzzer target for SECONDS from
# the kept seeds (read only) plus what earlier runs found in WORK/corpus (--fresh: forgets
# those first); a finding goes to WORK/findings/ and the exit status is non-zero. Prints the
# execution count and any report.
set -uo pipefail
fresh=false
if [ "${1:-}" = "--fresh" ]; then
  fresh=true
  shift
fi
fuzzer=$1 seeds=$2 work=$3 seconds=$4
if $fresh; then rm -rf "$work/corpus"; fi
mkdir -p "$work/corpus" "$work/findings"
# -timeout: one input that runs 30 s is a finding (a hang); -max_len covers the larger seeds.
"$fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$work/findings/" "$work/corpus" "$seeds" > "$work/last.log" 2>&1
status=$?
grep -E "^#[0-9]+ +(INITED|DONE)|stat::number_of_executed_units|ERROR|SUMMARY|runtime error|Test unit written" \
  "$work/last.log" | head -40
exit $status
