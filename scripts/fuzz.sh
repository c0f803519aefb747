#!/usr/bin/env bash
# Runs every fuzzer found in a sanitizer build for a bounded time, all at once.
set -euo pipefail
build=$1
seconds=$2
shopt -s nullglob
pids=()
names=()
mkdir -p "$build/fuzz-artifacts"
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$build/fuzz-artifacts/$name-" \
    "$corpus" $seeds >"$build/fuzz-artifacts/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "${names[$i]}: no finding"
  else
    echo "${names[$i]}: FAILED"
    tail -n 40 "$build/fuzz-artifacts/${names[$i]}.log"
    status=1
  fi
done
echo "${#pids[@]} fuzzers run"
exit $status
