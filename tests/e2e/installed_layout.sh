#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# Installs the build into a temporary prefix and checks what a desktop finds
# there: both programs, the man page, and the desktop entry, the AppStream
# metainfo and the icons all named by one application id, each accepted by
# its validator. Then each package's install component alone: the command
# line's holds the program, its man page and copyright and nothing else.
#
# Usage: installed_layout.sh BUILD_DIR
set -euo pipefail

build_dir=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/leafsmith-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for program in leafsmith leafsmith-markup; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
[ -f "$prefix/share/man/man1/leafsmith-markup.1.gz" ] || fail "the man page is not installed"
gzip -t "$prefix/share/man/man1/leafsmith-markup.1.gz" || fail "the man page is not a valid gzip file"
[ -f "$prefix/share/doc/leafsmith/copyright" ] || fail "the copyright file is not installed"

shopt -s nullglob
entries=("$prefix"/share/applications/*.desktop)
if [ ${#entries[@]} -ne 1 ]; then
    fail "expected one desktop entry, found ${#entries[@]}"
    exit 1
fi
id=$(basename "${entries[0]}" .desktop)
echo "application id: $id"

[ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo named $id"
for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$icon" ]; then
        fail "no ${size}x${size} icon named $id"
    elif command -v file >/dev/null && ! file "$icon" | grep -q "PNG image data, $size x $size"; then
        fail "the ${size}x${size} icon is $(file -b "$icon")"
    fi
done
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
if [ ! -f "$icon" ]; then
    fail "no scalable icon named $id"
elif command -v file >/dev/null && ! file "$icon" | grep -q "SVG Scalable Vector Graphics image"; then
    fail "the scalable icon is $(file -b "$icon")"
fi

entry() { sed -n "s/^$1=//p" "${entries[0]}"; }
[ "$(entry Icon)" = "$id" ] || fail "the desktop entry's Icon is '$(entry Icon)', not $id"
[ -x "$prefix/bin/$(entry Exec | cut -d' ' -f1)" ] || fail "the desktop entry runs '$(entry Exec)', which is not installed"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"

version=$("$prefix/bin/leafsmith-markup" --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -n1)
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" \
    || fail "the metainfo has no release $version, the version leafsmith-markup prints"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "${entries[0]}" || fail "desktop-file-validate rejects the entry"
else
    echo "desktop-file-validate is not installed: entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" \
        || fail "appstreamcli rejects the metainfo"
else
    echo "appstreamcli is not installed: metainfo not validated"
fi

# Each package's share alone: the command line's without anything of the
# desktop, the window's without the command line.
component_files() {
    local into=$1
    cmake --install "$build_dir" --prefix "$into" --component "$2" >/dev/null
    (cd "$into" && find . -type f -o -type l | sed 's|^\./||' | sort)
}
tool_files=$(component_files "$prefix/tool" tool)
expected_tool_files="bin/leafsmith-markup
share/doc/leafsmith-markup/copyright
share/man/man1/leafsmith-markup.1.gz"
[ "$tool_files" = "$expected_tool_files" ] \
    || fail "the tool's component holds: $(echo $tool_files), not: $(echo $expected_tool_files)"
window_files=$(component_files "$prefix/window" window)
for file in bin/leafsmith share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/doc/leafsmith/copyright; do
    grep -qxF "$file" <<<"$window_files" || fail "the window's component lacks $file"
done
if grep -q leafsmith-markup <<<"$window_files"; then
    fail "the window's component holds the command line: $(grep leafsmith-markup <<<"$window_files")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed layout as expected"
