#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what .clang-format makes of it,
# or includes a header by a path that climbs out of its folder ("../"): a file
# reaches another room's header by the room's name, through what its room links.
# With --fix, formats them in place instead (the includes it only reports).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
status=0
if grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' "${sources[@]}"; then
  echo 'check-format: an include climbs out of its folder ("../"); include "<room>/<header>"' >&2
  status=1
fi
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
else
  clang-format --dry-run --Werror "${sources[@]}" || status=1
fi
exit $status
