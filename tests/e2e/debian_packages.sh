#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# Builds the Debian packages with CPack and checks them as apt would see
# them: "leafsmith" holds the window and its desktop files, "leafsmith-markup"
# the command line and its man page, and the command line depends on nothing
# of Qt, X or OpenGL, so that a server can install it alone.
#
# Usage: debian_packages.sh BUILD_DIR
# Exits 77 (skipped) where dpkg-deb or dpkg-shlibdeps is missing.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed: packages not checked"
        exit 77
    fi
done
out=$(mktemp -d "${TMPDIR:-/tmp}/leafsmith-debs-XXXXXX")
trap 'rm -rf "$out"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

(cd "$build_dir" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) \
    || { cat "$out/cpack.log" >&2; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }

package() {
    local found=("$out"/"$1"_*.deb)
    [ -f "${found[0]}" ] || { fail "no package $1 among: $(cd "$out" && echo *.deb)"; return 1; }
    echo "${found[0]}"
}
window=$(package leafsmith) || true
tool=$(package leafsmith-markup) || true
[ -n "$window" ] && [ -n "$tool" ] || exit 1

field() { dpkg-deb -f "$1" "$2"; }
contents() { dpkg-deb -c "$1" | awk '{print $NF}'; }

echo "leafsmith depends on: $(field "$window" Depends)"
echo "leafsmith-markup depends on: $(field "$tool" Depends)"

tool_depends=$(field "$tool" Depends)
grep -q 'libc6' <<<"$tool_depends" || fail "leafsmith-markup does not depend on the C library"
# libzip is opened only when an EPUB is written: no link shows it.
grep -q 'libzip4' <<<"$tool_depends" || fail "leafsmith-markup does not depend on libzip4 for EPUB"
if grep -qiE 'qt|libx|xcb|libgl|libegl|wayland|libicu|glib' <<<"$tool_depends"; then
    fail "leafsmith-markup depends on a GUI library: $tool_depends"
fi
grep -q 'leafsmith (<<' <<<"$(field "$tool" Replaces)" \
    || fail "leafsmith-markup does not replace the earlier leafsmith that held it"
grep -q 'libqt6widgets6' <<<"$(field "$window" Depends)" || fail "leafsmith does not depend on Qt Widgets"
grep -q 'libpcre2-16-0' <<<"$(field "$window" Depends)" \
    || fail "leafsmith does not depend on PCRE2, which finds and replaces"
grep -q 'qt6-translations-l10n' <<<"$(field "$window" Depends)" \
    || fail "leafsmith does not depend on Qt's translations"
grep -q 'libzip4' <<<"$(field "$window" Depends)" \
    || fail "leafsmith does not depend on libzip4 for the preview's EPUB export"
for package in libhunspell-1.7-0 hunspell-ru; do
    grep -q "$package" <<<"$(field "$window" Depends)" \
        || fail "leafsmith does not depend on $package for the memos' spelling"
done
grep -q 'hunspell' <<<"$tool_depends" && fail "leafsmith-markup depends on Hunspell, which it never uses"

tool_contents=$(contents "$tool")
for file in ./usr/bin/leafsmith-markup ./usr/share/man/man1/leafsmith-markup.1.gz \
    ./usr/share/doc/leafsmith-markup/copyright; do
    grep -qxF "$file" <<<"$tool_contents" || fail "leafsmith-markup lacks $file"
done
if grep -qE 'applications|metainfo|icons|bin/leafsmith$' <<<"$tool_contents"; then
    fail "leafsmith-markup holds files of the window"
fi
window_contents=$(contents "$window")
for file in ./usr/bin/leafsmith ./usr/share/applications/io.github.leafsmith.Leafsmith.desktop \
    ./usr/share/metainfo/io.github.leafsmith.Leafsmith.metainfo.xml \
    ./usr/share/doc/leafsmith/copyright; do
    grep -qxF "$file" <<<"$window_contents" || fail "leafsmith lacks $file"
done
if grep -q 'leafsmith-markup' <<<"$window_contents"; then
    fail "leafsmith holds the command line as well"
fi
# Software centres read the metainfo's list of programs as what the package
# gives: each must be a file of the window's package.
metainfo_copy=$(mktemp)
dpkg-deb --fsys-tarfile "$window" |
    tar -xO ./usr/share/metainfo/io.github.leafsmith.Leafsmith.metainfo.xml >"$metainfo_copy"
for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo_copy"); do
    grep -qxF "./usr/bin/$binary" <<<"$window_contents" \
        || fail "the metainfo lists $binary, which the window's package does not hold"
done
rm -f "$metainfo_copy"

[ "$failures" -eq 0 ] || exit 1
echo "two packages as expected"
