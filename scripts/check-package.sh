#!/usr/bin/env bash
# Checks a built Debian package: its contents (dpkg-deb -c), its Depends, and
# that the binary unpacked from it (dpkg-deb -x) runs.
#   scripts/check-package.sh build/karvello_2.0.0_amd64.deb
set -euo pipefail

deb=${1:?usage: check-package.sh PACKAGE.deb}
fail() { echo "check-package: $deb: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
for path in ./usr/bin/karvello ./usr/share/man/man1/karvello.1.gz \
            ./usr/share/doc/karvello/README.md ./usr/share/doc/karvello/copyright; do
  grep -q " $path\$" <<<"$contents" || fail "lacks $path"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
version=$("$unpacked/usr/bin/karvello" --version) || fail "the unpacked binary did not run"
[ "$version" = "karvello $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
gzip -t "$unpacked/usr/share/man/man1/karvello.1.gz" || fail "the man page is not gzip"
echo "check-package: $deb: $version, Depends: $depends"
