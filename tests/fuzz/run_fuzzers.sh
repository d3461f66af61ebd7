#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on its corpus for a
# bounded time. The seeds in tests/fuzz/corpus/ are only read; what the fuzzer
# finds grows a working corpus in the build directory, and a failing input is
# kept there as an artifact (crash-*, leak-*, timeout-*), which fails the run.
#   FUZZ_SECONDS  seconds per target (default 55, less when the cores are fewer than the targets)
#   FUZZ_BUILD    build directory (default build-fuzz)
#   FUZZ_JOBS     targets run at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${FUZZ_BUILD:-build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
targets=("$PWD"/tests/fuzz/corpus/*/)
# With fewer cores than targets, the targets share 55 seconds of each core
# (10 s each at least), so that fuzzing takes about a minute on any machine.
if ((jobs >= ${#targets[@]})); then
  seconds=${FUZZ_SECONDS:-55}
else
  share=$((55 * jobs / ${#targets[@]}))
  seconds=${FUZZ_SECONDS:-$((share > 10 ? share : 10))}
fi
# Absolute, so that a target that works in a directory of its own (the DOS
# names' tree) still finds its corpus and keeps its artifacts here.
case $build in /*) ;; *) build=$PWD/$build ;; esac

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

# One target on its corpus; its outcome goes to $build/TARGET.result.
fuzz_target() {
  local corpus=$1 target work artifacts log
  target=$(basename "$corpus")
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  log="$build/$target.log"
  mkdir -p "$work" "$artifacts"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$corpus" >"$log" 2>&1; then
    echo clean >"$build/$target.result"
  else
    echo FAILED >"$build/$target.result"
  fi
}

# The targets run side by side, one per core: each is one process on one core,
# so the whole run takes about FUZZ_SECONDS times the targets over the cores.
running=0
for corpus in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
  echo "== fuzzing $(basename "$corpus") for ${seconds}s"
  fuzz_target "$corpus" &
  running=$((running + 1))
done
wait

summary=()
status=0
passed=0
failed=0
for corpus in "${targets[@]}"; do
  target=$(basename "$corpus")
  work="$build/corpus/$target"
  log="$build/$target.log"
  result=$(cat "$build/$target.result")
  if [[ $result == clean ]]; then
    passed=$((passed + 1))
  else
    status=1
    failed=$((failed + 1))
    echo "== $target failed:"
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
