#!/bin/bash
# The whole-program comparison: karvello on seeded logs of every type, in plain
# mode and with the live display in tmux, against an awk program that counts
# the same W0RLI log the way an operator would (mawk, and gawk when present)
# and against `wc -l`, the floor of reading the file. Every measurement is
# repeated, the runs interleaved, and the medians compared; then the peak
# memory for a 10 MB and a 1 GB log, and a run of the examples against start-up
# and against a C program that does nothing (--starts N rounds).
#
#     bench/compare.sh [--build DIR] [--lines N] [--repeat N] [--starts N] [--no-tmux] [--no-big] [--keep]
#
# Needs cmake, ninja, g++ (and its cc), python3, mawk or gawk; tmux for the live display.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
LINES=1000000
REPEAT=5
WITH_TMUX=1
WITH_BIG=1
KEEP=0
SEED=1991
BIG_MB=1024
SMALL_MB=10
STARTS=31

usage() { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit "${1:-0}"; }
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$(cd "$2" 2>/dev/null && pwd || echo "$2"); shift 2 ;;
    --lines) LINES=$2; shift 2 ;;
    --repeat) REPEAT=$2; shift 2 ;;
    --starts) STARTS=$2; shift 2 ;;
    --no-tmux) WITH_TMUX=0; shift ;;
    --no-big) WITH_BIG=0; shift ;;
    --keep) KEEP=1; shift ;;
    -h|--help) usage ;;
    *) echo "compare.sh: unknown option $1" >&2; usage 2 ;;
  esac
done

AWKS=""
for awk in mawk gawk; do command -v "$awk" >/dev/null && AWKS="$AWKS $awk"; done
if [ -z "$AWKS" ]; then echo "compare.sh: needs mawk or gawk (apt-get install mawk gawk)" >&2; exit 1; fi
if [ $WITH_TMUX = 1 ] && ! command -v tmux >/dev/null; then
  echo "compare.sh: no tmux, the live display is left out (apt-get install tmux)" >&2
  WITH_TMUX=0
fi

# --- build --------------------------------------------------------------
[ -f "$BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target karvello timed_run >/dev/null
KARVELLO=$BUILD/karvello
TIMED=$BUILD/bench/timed_run
GENERATE="python3 $ROOT/bench/generate_logs.py"
TALLY_AWK=$ROOT/bench/w0rli_tally.awk

WORK=$(mktemp -d /tmp/karvello-compare.XXXXXX)
TMUX_SOCKET=karvello-compare-$$
cleanup() {
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  if [ $KEEP = 1 ]; then echo "work files kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
cd "$WORK"

# --- helpers ------------------------------------------------------------
# One run under the stopwatch, which must end with status 0; its seconds and
# peak KiB are added to the label's list.
measure() {
  local label=$1 result
  shift
  result=$("$TIMED" "$@")
  check_status "$result" "$*"
  record_result "$label" "$result"
}
check_status() {
  if [ "${1##* }" != 0 ]; then echo "compare.sh: failed: $2 ($1)" >&2; exit 1; fi
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { sort -n | head -1; }
maximum() { sort -n | tail -1; }
record_result() {  # label "seconds KiB status"
  local seconds kib _
  read -r seconds kib _ <<<"$2"
  echo "$seconds $kib" >>"$WORK/times.$1"
}
seconds_of() { cut -d' ' -f1 <"$WORK/times.$1"; }
kib_of() { cut -d' ' -f2 <"$WORK/times.$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v op="$2" -v t="$3" 'BEGIN { ok = op == "<=" ? v <= t : v >= t; print ok ? "met" : "MISSED" }'; }
records_of() { tr -d '\r' <"$1" | grep -v '^"BBS_Call"'; }

# The live display: karvello in an 80 x 25 tmux pane of a private server, the
# answers typed ahead, the stopwatch inside the pane.
measure_in_tmux() {
  local label=$1 list=$2 result=$WORK/tmux.result
  rm -f "$result"
  printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$WORK/tmux.conf"
  LC_ALL=C.UTF-8 tmux -L "$TMUX_SOCKET" -f "$WORK/tmux.conf" new-session -d -s bench -c "$WORK" -x 80 -y 25 \
    "$TIMED --stdout - --result $result -- $KARVELLO"
  tmux -L "$TMUX_SOCKET" send-keys -t bench N0CALL Enter 1 Enter "$list" Enter
  for _ in $(seq 1 1200); do [ -f "$result" ] && break; sleep 0.1; done
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  if [ ! -f "$result" ]; then echo "compare.sh: the run in tmux did not end" >&2; exit 1; fi
  check_status "$(cat "$result")" "karvello in tmux"
  record_result "$label" "$(cat "$result")"
}

# --- logs ---------------------------------------------------------------
echo "Generating $LINES-line logs (seed $SEED) in $WORK ..."
# Several at once, each checked: a generator that failed leaves no log to time.
wait_all() { local pid; for pid in "$@"; do wait "$pid" || { echo "compare.sh: a generator failed" >&2; exit 1; }; done; }
pids=()
for type in W0RLI MBL313 MBL512 FBB BPQ; do
  $GENERATE "$type" "$type.LOG" --lines "$LINES" --seed $SEED &
  pids+=($!)
done
wait_all "${pids[@]}"
for type in W0RLI MBL313 MBL512 FBB BPQ; do echo "$type.LOG" >"${type,,}.lst"; done
printf 'N0CALL\n1\nw0rli.lst\n' >answers.w0rli
printf 'N0CALL\n3\nmbl313.lst\n' >answers.mbl313
printf 'N0CALL\n5\n1991\nmbl512.lst\n' >answers.mbl512
printf 'N0CALL\n6\n1991\nfbb.lst\n' >answers.fbb
printf 'N0CALL\n7\nbpq.lst\n' >answers.bpq

# The awk program must count what karvello counts, or the comparison means nothing.
measure check --stdin answers.w0rli -- "$KARVELLO"
records_of N0CALL.VXR >karvello.records
for awk in $AWKS; do
  "$awk" -v call=N0CALL -f "$TALLY_AWK" W0RLI.LOG | tr -d '\r' >"$awk.records"
  if ! cmp -s karvello.records "$awk.records"; then
    echo "compare.sh: $awk and karvello disagree on W0RLI.LOG" >&2
    diff karvello.records "$awk.records" | head >&2
    exit 1
  fi
done
echo "The awk program and karvello agree: $(wc -l <karvello.records) monthly records of W0RLI.LOG."

# --- timings ------------------------------------------------------------
echo "Timing, $REPEAT rounds ..."
for round in $(seq 1 "$REPEAT"); do
  for type in w0rli mbl313 mbl512 fbb bpq; do
    rm -f N0CALL.VXR
    measure "plain-$type" --stdin "answers.$type" -- "$KARVELLO"
    measure "wc-$type" -- wc -l "${type^^}.LOG"
  done
  for awk in $AWKS; do
    measure "$awk" -- "$awk" -v call=N0CALL -f "$TALLY_AWK" W0RLI.LOG
  done
  if [ $WITH_TMUX = 1 ]; then
    rm -f N0CALL.VXR
    measure_in_tmux tmux w0rli.lst
    if ! records_of N0CALL.VXR | cmp -s - karvello.records; then
      echo "compare.sh: the run in tmux wrote other records than the plain run" >&2
      exit 1
    fi
  fi
  printf '  round %s of %s\n' "$round" "$REPEAT"
done

row() {  # label name
  printf '  %-34s %8.4f s  (min %.4f)  peak %6.1f MiB\n' "$1" "$(seconds_of "$2" | median)" \
    "$(seconds_of "$2" | minimum)" "$(kib_of "$2" | maximum | awk '{ print $1 / 1024 }')"
}
echo
echo "Medians of $REPEAT runs, $LINES-line logs ($(du -m W0RLI.LOG | cut -f1) MB W0RLI):"
row "karvello, plain mode, W0RLI" plain-w0rli
[ $WITH_TMUX = 1 ] && row "karvello, live display in tmux" tmux
for awk in $AWKS; do row "$awk, W0RLI tally" "$awk"; done
row "wc -l W0RLI.LOG" wc-w0rli
row "karvello, plain mode, MBL313" plain-mbl313
row "wc -l MBL313.LOG" wc-mbl313
row "karvello, plain mode, MBL512" plain-mbl512
row "wc -l MBL512.LOG" wc-mbl512
row "karvello, plain mode, FBB" plain-fbb
row "wc -l FBB.LOG" wc-fbb
row "karvello, plain mode, BPQ" plain-bpq
row "wc -l BPQ.LOG" wc-bpq

plain=$(seconds_of plain-w0rli | median)
wc=$(seconds_of wc-w0rli | median)
echo
echo "Ratios of the medians:"
ratio_row() { printf '  %-34s %7s   %s\n' "$1" "$2" "${3:-}"; }
for awk in $AWKS; do
  r=$(ratio "$(seconds_of "$awk" | median)" "$plain")
  target=""
  [ "$awk" = mawk ] && target="target >= 20: $(verdict "$r" '>=' 20)"
  ratio_row "$awk / karvello plain" "$r" "$target"
done
r=$(ratio "$plain" "$wc")
ratio_row "karvello plain / wc -l" "$r" "target <= 2.0: $(verdict "$r" '<=' 2.0)"
for type in mbl313 mbl512 fbb; do
  r=$(ratio "$(seconds_of "plain-$type" | median)" "$(seconds_of "wc-$type" | median)")
  ratio_row "karvello plain / wc -l, ${type^^}" "$r" "target <= 2.5: $(verdict "$r" '<=' 2.5)"
done
r=$(ratio "$(seconds_of plain-bpq | median)" "$(seconds_of wc-bpq | median)")
ratio_row "karvello plain / wc -l, BPQ" "$r" "target <= 3.5: $(verdict "$r" '<=' 3.5)"
if [ $WITH_TMUX = 1 ] && [[ " $AWKS " == *" mawk "* ]]; then
  r=$(ratio "$(seconds_of tmux | median)" "$(seconds_of mawk | median)")
  ratio_row "karvello in tmux / mawk" "$r" "target <= 0.5: $(verdict "$r" '<=' 0.5)"
fi

# --- the examples against start-up --------------------------------------
mkdir examples
cp "$ROOT"/examples/*.LOG "$ROOT"/examples/*.lst examples/
: >examples/empty.lst
printf 'N0CALL\n1\nempty.lst\n' >examples/answers.empty
printf 'N0CALL\n1\nw0rli.lst\n' >examples/answers.w0rli
printf 'N0CALL\n2\n1992\nauto.lst\n' >examples/answers.auto
# The floor of starting any program here, a C program that does nothing (cc
# is gcc, which g++ brings), and the floor of loading karvello's shared
# libraries, a C++ program that does nothing linked to the same (the C++ run
# time; ncursesw and libarchive are loaded only when needed); both run side
# by side with karvello's start-up.
printf 'int main(void) { return 0; }\n' >null.c
cc -O2 -o null null.c
printf 'int main() { return 0; }\n' >null-libraries.cpp
c++ -O2 -o null-libraries null-libraries.cpp -Wl,--no-as-needed
cd examples
for _ in $(seq 1 "$STARTS"); do
  for run in empty w0rli auto; do
    measure "examples-$run" --stdin "answers.$run" --stderr notices -- "$KARVELLO"
    measure null -- ../null
  done
  measure null-libraries -- ../null-libraries
done
cd "$WORK"
start=$(seconds_of examples-empty | median)
null=$(seconds_of null | median)
ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
echo
echo "Start-up and the examples, plain mode, medians of $STARTS runs (the C program: $((STARTS * 3))):"
r=$(ratio "$start" "$null")
printf '  %-34s %7s ms\n' "a C program that does nothing" "$(ms "$null")"
printf '  %-34s %7s ms\n' "the same in C++, with the libraries" "$(ms "$(seconds_of null-libraries | median)")"
printf '  %-34s %7s ms   %s x the C program, target <= 2.5: %s\n' "start-up (an empty list)" \
  "$(ms "$start")" "$r" "$(verdict "$r" '<=' 2.5)"
for run in w0rli auto; do
  extra=$(awk -v s="$(seconds_of "examples-$run" | median)" -v b="$start" 'BEGIN { printf "%.2f", (s - b) * 1000 }')
  printf '  %-34s %7s ms   target: a few ms: %s\n' "$run.lst beyond start-up" "$extra" "$(verdict "$extra" '<=' 3)"
done

# --- peak memory: 10 MB against 1 GB --------------------------------------
if [ $WITH_BIG = 1 ]; then
  free_mb=$(df -Pm /tmp | awk 'NR == 2 { print $4 }')
  if [ "$free_mb" -lt $((BIG_MB + SMALL_MB + 512)) ]; then
    echo "Only $free_mb MB free in /tmp: the 1 GB log is left out."
  else
    echo
    echo "Generating a $SMALL_MB MB and a $BIG_MB MB W0RLI log (this takes a minute or two) ..."
    $GENERATE W0RLI small.LOG --megabytes $SMALL_MB --months 24 --seed $SEED &
    pids=($!)
    $GENERATE W0RLI big.LOG --megabytes $BIG_MB --months 96 --seed $SEED &
    pids+=($!)
    wait_all "${pids[@]}"
    echo small.LOG >small.lst
    echo big.LOG >big.lst
    printf 'N0CALL\n1\nsmall.lst\n' >answers.small
    printf 'N0CALL\n1\nbig.lst\n' >answers.big
    for _ in 1 2 3; do
      measure mem-small --stdin answers.small -- "$KARVELLO"
      measure mem-big --stdin answers.big -- "$KARVELLO"
    done
    rm -f big.LOG
    if ! grep -q '"big.LOG"' N0CALL.VXR || ! grep -q '"small.LOG"' N0CALL.VXR; then
      echo "compare.sh: the memory runs wrote no records" >&2
      exit 1
    fi
    small_kib=$(kib_of mem-small | maximum)
    big_kib=$(kib_of mem-big | maximum)
    diff_mib=$(awk -v a="$small_kib" -v b="$big_kib" 'BEGIN { d = (b - a) / 1024; printf "%.2f", d < 0 ? -d : d }')
    echo "Peak memory, plain mode (largest of 3 runs):"
    printf '  %4d MB log: %6.2f MiB   (%.2f s)\n' $SMALL_MB "$(awk -v k="$small_kib" 'BEGIN { print k / 1024 }')" \
      "$(seconds_of mem-small | median)"
    printf '  %4d MB log: %6.2f MiB   (%.2f s)\n' $BIG_MB "$(awk -v k="$big_kib" 'BEGIN { print k / 1024 }')" \
      "$(seconds_of mem-big | median)"
    echo "  difference: $diff_mib MiB   target <= 1 MiB: $(verdict "$diff_mib" '<=' 1)"
  fi
fi
