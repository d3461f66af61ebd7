#!/bin/bash
# The ledger's history against awk: `karvello history --csv` on a seeded
# ledger of 1,000,000 records (about 110 MB, bench/generate_ledger.py) against
# bench/history_sum.awk under mawk, which sums the same fields per call and
# month. The awk result is first checked to equal karvello's; then both run
# interleaved, repeated, and the medians are compared; then the peak memory
# of karvello for a ledger a tenth that size, to show what grows with it.
#
#     bench/history_compare.sh [--build DIR] [--records N] [--repeat N] [--keep]
#
# Needs cmake, ninja, g++, python3 and mawk.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
RECORDS=1000000
REPEAT=7
KEEP=0

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit "${1:-0}"; }
while [ $# -gt 0 ]; do
  case $1 in
    --build) BUILD=$(cd "$2" 2>/dev/null && pwd || echo "$2"); shift 2 ;;
    --records) RECORDS=$2; shift 2 ;;
    --repeat) REPEAT=$2; shift 2 ;;
    --keep) KEEP=1; shift ;;
    -h|--help) usage ;;
    *) echo "history_compare.sh: unknown option $1" >&2; usage 2 ;;
  esac
done
command -v mawk >/dev/null || { echo "history_compare.sh: needs mawk (apt-get install mawk)" >&2; exit 1; }

[ -f "$BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target karvello timed_run >/dev/null
KARVELLO=$BUILD/karvello
TIMED=$BUILD/bench/timed_run
SUM_AWK=$ROOT/bench/history_sum.awk

WORK=$(mktemp -d /tmp/karvello-history.XXXXXX)
cleanup() { if [ $KEEP = 1 ]; then echo "work files kept in $WORK"; else rm -rf "$WORK"; fi; }
trap cleanup EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== writing a ledger of $RECORDS records and one of $((RECORDS / 10))"
python3 "$ROOT/bench/generate_ledger.py" "$RECORDS" "$WORK/BIG.VXR"
python3 "$ROOT/bench/generate_ledger.py" "$((RECORDS / 10))" "$WORK/SMALL.VXR"
echo "   $(du -m "$WORK/BIG.VXR" | cut -f1) MB and $(du -m "$WORK/SMALL.VXR" | cut -f1) MB"

echo "== checking that mawk's sums equal karvello's"
"$KARVELLO" history --csv "$WORK/BIG.VXR" 2>/dev/null | tail -n +2 | tr -d '\r' | sort >"$WORK/karvello.csv"
mawk -F, -f "$SUM_AWK" "$WORK/BIG.VXR" | sort >"$WORK/mawk.csv"
if ! cmp -s "$WORK/karvello.csv" "$WORK/mawk.csv"; then
  echo "history_compare.sh: mawk and karvello disagree" >&2
  diff "$WORK/karvello.csv" "$WORK/mawk.csv" | head >&2
  exit 1
fi
echo "   $(wc -l <"$WORK/mawk.csv") call-months agree"

echo "== $REPEAT interleaved runs of each"
for ((i = 0; i < REPEAT; i++)); do
  "$TIMED" --stderr /dev/null -- "$KARVELLO" history --csv "$WORK/BIG.VXR" >>"$WORK/times.karvello"
  "$TIMED" -- mawk -F, -f "$SUM_AWK" "$WORK/BIG.VXR" >>"$WORK/times.mawk"
  "$TIMED" --stderr /dev/null -- "$KARVELLO" history --csv "$WORK/SMALL.VXR" >>"$WORK/times.small"
done
k=$(cut -d' ' -f1 "$WORK/times.karvello" | median)
m=$(cut -d' ' -f1 "$WORK/times.mawk" | median)
k_kib=$(cut -d' ' -f2 "$WORK/times.karvello" | median)
m_kib=$(cut -d' ' -f2 "$WORK/times.mawk" | median)
s_kib=$(cut -d' ' -f2 "$WORK/times.small" | median)
awk -v k="$k" -v m="$m" -v kk="$k_kib" -v mk="$m_kib" -v sk="$s_kib" -v r="$RECORDS" 'BEGIN {
  printf "karvello history --csv  %.3f s  peak %.1f MiB\n", k, kk / 1024
  printf "mawk history_sum.awk    %.3f s  peak %.1f MiB\n", m, mk / 1024
  printf "karvello is %.1f x as fast as mawk (target >= 10 x)\n", m / k
  printf "karvello peak memory: %.1f MiB for %d records, %.1f MiB for %d\n", sk / 1024, r / 10, kk / 1024, r
}'
