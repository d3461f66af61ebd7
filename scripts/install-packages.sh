#!/usr/bin/env bash
# Installs the Debian packages the machine lacks (as root).
#
#   scripts/install-packages.sh [--then COMMAND] [EXTRA...]           what builds the program
#   scripts/install-packages.sh --tests [--then COMMAND] [EXTRA...]   that, and what the tests use
#
# What builds the program, GoogleTest (which builds the tests) and any EXTRA
# named are needed: without root the missing ones are named and the script
# fails. The tools that single tests run (tmux, Chromium, ...) are wanted:
# without root the missing ones are named, the tests that need them skip
# themselves, and the script succeeds, except under CI (CI=true), where a
# missing test tool is an error. Without root the advice is `sudo make deps`
# (which installs the packages and builds nothing), then COMMAND again.
set -euo pipefail

build=(cmake ninja-build g++ libncurses-dev nlohmann-json3-dev libarchive-dev zlib1g-dev)
test_build=(libgtest-dev libgmock-dev libbenchmark-dev)
# The packed-log tests pack the example logs with the real archivers and compressors.
test_tools=(tmux sqlite3 python3 chromium tidy valgrind dpkg-dev lintian groff-base man-db
            zip jlha-utils tar gzip bzip2 xz-utils zstd lzip p7zip-full arc arj ncompress cpio gcab)

needed=("${build[@]}")
wanted=()
if [ "${1:-}" = --tests ]; then
  shift
  needed+=("${test_build[@]}")
  wanted=("${test_tools[@]}")
fi
then_run=
if [ "${1:-}" = --then ]; then
  then_run=${2:?--then needs the command to run again}
  shift 2
fi
needed+=("$@")
if [ -n "$then_run" ]; then
  advice="run 'sudo make deps' to install them, then '$then_run' again"
else
  advice="run 'sudo make deps' to install them"
fi

missing() { local pkg; for pkg in "$@"; do dpkg -s "$pkg" >/dev/null 2>&1 || echo "$pkg"; done; }
mapfile -t need < <(missing "${needed[@]}")
mapfile -t want < <(missing "${wanted[@]}")
[ ${#need[@]} -eq 0 ] && [ ${#want[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  status=0
  if [ ${#need[@]} -gt 0 ]; then
    echo "missing packages: ${need[*]}; $advice" >&2
    status=1
  fi
  if [ ${#want[@]} -gt 0 ]; then
    if [ "${CI:-}" = true ]; then
      echo "missing test tools: ${want[*]} (CI runs every test); $advice" >&2
      status=1
    else
      echo "NOTICE: missing test tools: ${want[*]}; the tests that need them are skipped" \
           "($advice)" >&2
    fi
  fi
  exit $status
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" "${want[@]}"
