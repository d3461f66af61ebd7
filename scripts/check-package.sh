#!/usr/bin/env bash
# Checks a built Debian package: its contents (dpkg-deb -c), its Depends and
# description, its changelog against its version, that the binary unpacked
# from it (dpkg-deb -x) runs and reports that version, and lintian: no error
# and no warning (an override only with its reason, packaging/lintian-overrides).
#   scripts/check-package.sh build/karvello_2.0.0-1_amd64.deb
# Without lintian the rest is checked and a notice says so, except under CI
# (CI=true), where a missing lintian is an error.
set -euo pipefail

deb=${1:?usage: check-package.sh PACKAGE.deb}
fail() { echo "check-package: $deb: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
for path in ./usr/bin/karvello ./usr/share/man/man1/karvello.1.gz \
            ./usr/share/man/man1/karvello-history.1.gz ./usr/share/man/man5/karvello.vxr.5.gz \
            ./usr/share/bash-completion/completions/karvello \
            ./usr/share/doc/karvello/README.md ./usr/share/doc/karvello/copyright \
            ./usr/share/doc/karvello/changelog.Debian.gz; do
  grep -q " $path\$" <<<"$contents" || fail "lacks $path"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

# Depends must be what the binary loads when it needs it (libarchive when a
# log may be packed, ncursesw and its terminfo library when the screen is
# shown), together with what dpkg-shlibdeps works out for the binary as
# shipped (it needs a debian/control beside it to run): the shared C library
# and the C++ run time, in either order.
depends=$(dpkg-deb -f "$deb" Depends)
mkdir "$unpacked/debian"
printf 'Source: karvello\n\nPackage: karvello\nArchitecture: any\n' >"$unpacked/debian/control"
computed=$(cd "$unpacked" && dpkg-shlibdeps -O -e usr/bin/karvello 2>/dev/null) ||
  fail "dpkg-shlibdeps failed on the binary"
computed=${computed#shlibs:Depends=}
loaded=$(head -1 "$(dirname "$0")/../packaging/loaded-depends")
one_a_line() { sed 's/, /\n/g' <<<"$1" | sort; }
[ "$(one_a_line "$depends")" = "$(one_a_line "$loaded, $computed")" ] ||
  fail "Depends is '$depends', the binary needs '$loaded, $computed'"
for library in libarchive13 libc6 libncursesw6 libtinfo6 libstdc++6 libgcc-s1; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# What the binary loads when it needs it, it must not link: a plain run pays
# for no library it does not use.
needed=$(readelf -d "$unpacked/usr/bin/karvello" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') ||
  fail "readelf failed on the binary"
for library in libarchive libncursesw libtinfo; do
  ! grep -q "^$library" <<<"$needed" || fail "the binary links $library: $(tr '\n' ' ' <<<"$needed")"
done

# Each further line of the description starts with a space and nothing else
# of the list it was made from.
if dpkg-deb -f "$deb" Description | tail -n +2 | grep -qv '^ [^;]'; then
  fail "a line of the description does not start as a continuation: $(dpkg-deb -f "$deb" Description)"
fi

# The package's version is the changelog's newest entry; the binary reports
# its upstream part.
package_version=$(dpkg-deb -f "$deb" Version)
changelog_top=$(gzip -dc "$unpacked/usr/share/doc/karvello/changelog.Debian.gz" | head -1)
[[ $changelog_top == "karvello ($package_version) "* ]] ||
  fail "the changelog's newest entry is '$changelog_top', the package is $package_version"
version=$("$unpacked/usr/bin/karvello" --version) || fail "the unpacked binary did not run"
[ "$version" = "karvello ${package_version%-*}" ] || fail "--version says '$version'"
for page in man1/karvello.1.gz man1/karvello-history.1.gz man5/karvello.vxr.5.gz; do
  gzip -t "$unpacked/usr/share/man/$page" || fail "the man page $page is not gzip"
done

if command -v lintian >/dev/null; then
  # lintian warns that it runs as root (CI does); its findings go to stdout.
  tags=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian: ${tags:-failed}"
  [ -z "$tags" ] || fail "lintian: $tags"
elif [ "${CI:-}" = true ]; then
  fail "lintian is not installed (CI checks every package with it)"
else
  echo "check-package: NOTICE: lintian is not installed, the package is not linted" >&2
fi
echo "check-package: $deb: $version, Depends: $depends"
