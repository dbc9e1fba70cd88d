#!/usr/bin/env bash
# Builds the save file fuzz target with clang and runs it for a bounded time, seeded with the golden
# fixtures (as plain and as gzip-compressed files). Prints the executions and the findings (crashes,
# leaks, timeouts, out-of-memory inputs, kept under <build dir>/findings); exits 1 when there are any.
# Usage: fuzz/run.sh SECONDS [BUILD_DIR]     (BUILD_DIR defaults to $QS_FUZZ_BUILD or build-fuzz)
set -euo pipefail
seconds="${1:?usage: fuzz/run.sh SECONDS [BUILD_DIR]}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${2:-${QS_FUZZ_BUILD:-$root/build-fuzz}}"

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" >/dev/null

corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
for f in "$root"/tests/game/persistence/fixtures/*.bin; do
  name="$(basename "$f" .bin)"
  if [[ "$name" == file_* ]]; then
    cp "$f" "$corpus/$name"
  else
    { printf '\x00'; cat "$f"; } > "$corpus/$name"
    { printf '\x02'; gzip -c -n < "$f"; } > "$corpus/$name.gz"
  fi
done

log="$build/fuzz.log"
before=$(find "$findings" -type f | wc -l)
set +e
"$build/save_file_fuzzer" "$corpus" -max_total_time="$seconds" -print_final_stats=1 -dict="$root/fuzz/nrbf.dict" \
  -artifact_prefix="$findings/" -timeout=10 -rss_limit_mb=2048 -max_len=65536 >"$log" 2>&1
rc=$?
set -e
after=$(find "$findings" -type f | wc -l)
execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
echo "fuzz: ${seconds}s, $execs executions ($rate/s), $cov, corpus $(ls "$corpus" | wc -l) files, $((after - before)) new findings, exit $rc (log: $log)"
[ "$rc" -eq 0 ] && [ "$after" -eq "$before" ]
