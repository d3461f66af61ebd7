#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on its corpus for a
# bounded time. The seeds in tests/fuzz/corpus/ are only read; what the fuzzer
# finds grows a working corpus in the build directory, and a failing input is
# kept there as an artifact (crash-*, leak-*, timeout-*), which fails the run.
#   FUZZ_SECONDS  seconds per target (default 55)
#   FUZZ_BUILD    build directory (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-55}
build=${FUZZ_BUILD:-build-fuzz}
# Absolute, so that a target that works in a directory of its own (the DOS
# names' tree) still finds its corpus and keeps its artifacts here.
case $build in /*) ;; *) build=$PWD/$build ;; esac

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

summary=()
status=0
passed=0
failed=0
for corpus in "$PWD"/tests/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$work" "$artifacts"
  log="$build/$target.log"
  echo "== fuzzing $target for ${seconds}s"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$corpus" >"$log" 2>&1; then
    result=clean
    passed=$((passed + 1))
  else
    result=FAILED
    status=1
    failed=$((failed + 1))
    tail -n 60 "$log"
  fi
  # The last status line holds coverage (cov: edges, ft: features) and speed.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  units=$(ls "$work" | wc -l)
  summary+=("$(printf '%-16s %-7s %4ss %10s execs %7s exec/s  cov %5s  ft %6s  corpus %5s' \
    "$target" "$result" "$seconds" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$units")")
done

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
echo "fuzz: $passed passed, $failed failed"
exit $status
