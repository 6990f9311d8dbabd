#!/usr/bin/env bash
# Runs the libFuzzer targets for a while each, at the same time (default 600 s):
#   scripts/fuzz.sh [SECONDS] [TARGET...]      TARGET: scene, scenario (default both)
# Builds the `fuzz` preset first. Seeds come from fuzz/corpus/<target>/ (left unchanged); what
# the runs find new is kept in build/fuzz/fuzz/work-<target>/corpus/, a finding (a crash, a
# sanitizer report, a leak, a timeout) in build/fuzz/fuzz/work-<target>/findings/, and the
# output in build/fuzz/fuzz/work-<target>/last.log. Exit status 0 only when no run found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene scenario)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/%/_fuzzer}"
pids=()
for t in "${targets[@]}"; do
  fuzz/run_fuzzer.sh "build/fuzz/fuzz/${t}_fuzzer" "fuzz/corpus/$t" "build/fuzz/fuzz/work-$t" "$seconds" \
    > "build/fuzz/fuzz/$t.summary" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then result=ok; else result=FOUND; status=1; fi
  echo "${targets[$i]}: $result; $(grep -h 'stat::number_of_executed_units' "build/fuzz/fuzz/${targets[$i]}.summary" || true)"
done
exit $status
