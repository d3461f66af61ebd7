#!/usr/bin/env bash
# Installs the Debian packages that building and testing need and the machine
# lacks; extra package names may be given as arguments. Installing needs root;
# without it the missing names are listed and the script fails.
set -euo pipefail

need=()
# The tests pack the example logs with the real archivers and compressors.
for pkg in cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev \
           nlohmann-json3-dev libarchive-dev dpkg-dev tmux sqlite3 chromium tidy \
           zip jlha-utils tar gzip bzip2 xz-utils zstd p7zip-full arc arj ncompress cpio gcab "$@"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
command -v python3 >/dev/null 2>&1 || need+=(python3)
[ ${#need[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${need[*]} (run as root to install them)" >&2
  exit 1
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
