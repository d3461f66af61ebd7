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

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

# Depends must be what dpkg-shlibdeps works out for the binary as shipped
# (it needs a debian/control beside it to run), and name the C library.
depends=$(dpkg-deb -f "$deb" Depends)
mkdir "$unpacked/debian"
printf 'Source: karvello\n\nPackage: karvello\nArchitecture: any\n' >"$unpacked/debian/control"
computed=$(cd "$unpacked" && dpkg-shlibdeps -O -e usr/bin/karvello 2>/dev/null) ||
  fail "dpkg-shlibdeps failed on the binary"
computed=${computed#shlibs:Depends=}
[ "$depends" = "$computed" ] || fail "Depends is '$depends', the binary needs '$computed'"
grep -q "libc6" <<<"$depends" || fail "Depends lacks libc6: $depends"
version=$("$unpacked/usr/bin/karvello" --version) || fail "the unpacked binary did not run"
[ "$version" = "karvello $(dpkg-deb -f "$deb" Version)" ] || fail "--version says '$version'"
gzip -t "$unpacked/usr/share/man/man1/karvello.1.gz" || fail "the man page is not gzip"
echo "check-package: $deb: $version, Depends: $depends"
