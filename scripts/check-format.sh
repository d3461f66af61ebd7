#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what .clang-format makes of it,
# or includes a header by a path that climbs out of its folder ("../"): a file
# reaches another room's header by the room's name, through what its room links.
# Fails too when the program includes a room's *_testing.h (what only tests
# use) anywhere but in that room's own sources that define it.
# With --fix, formats them in place instead (the includes it only reports).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
status=0
if grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' "${sources[@]}"; then
  echo 'check-format: an include climbs out of its folder ("../"); include "<room>/<header>"' >&2
  status=1
fi
while IFS=: read -r file line text; do
  room=${text#*\"}
  room=${room%%/*}
  if [[ $file != src/$room/*.cpp ]]; then
    echo "$file:$line:$text"
    echo "check-format: only the tests and the room's own sources include its *_testing.h" >&2
    status=1
  fi
done < <(grep -n '^#include "[a-z0-9_]*/[a-z0-9_]*_testing\.h"' $(git ls-files 'src/*.cpp' 'src/*.h') || true)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
else
  clang-format --dry-run --Werror "${sources[@]}" || status=1
fi
exit $status
