#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# The letter-pair table's check reads manpages-ru's own pages and nothing
# else: pages that other packages put beside them, or links to them, leave
# its result as it was, and where manpages-ru is not the one the table was
# counted from it skips instead of failing. Each case runs the check on a
# copy of /usr/share/man/ru, changed as the case says.
#
# Usage: bigram_table_own_pages.sh
# Exits 77 (skipped) where the check itself skips on this machine.
set -euo pipefail

script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/count-russian-bigrams
work=$(mktemp -d "${TMPDIR:-/tmp}/leafsmith-bigrams-XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs the check on the copy in $work/pages; prints its exit code.
check() {
    local code=0
    "$script" --check --pages "$work/pages" >"$work/out" 2>&1 || code=$?
    echo "$code"
}

fresh_copy() {
    rm -rf "$work/pages"
    cp -a /usr/share/man/ru "$work/pages"
}

# Russian prose, so that a check which counts it gets another table.
stranger_page() {
    printf '.TH ЧУЖАЯ 1\n.SH ОПИСАНИЕ\nЭту страницу положила сюда другая программа; \
щука, юкола и цапля в ней для редких пар букв.\n' | gzip -9n >"$1"
}

# The copy of the first regular page that manpages-ru lists.
own_page() {
    local listed
    while read -r listed; do
        case $listed in /usr/share/man/ru/*.gz) ;; *) continue ;; esac
        if [ -f "$listed" ] && [ ! -L "$listed" ]; then
            echo "$work/pages/${listed#/usr/share/man/ru/}"
            return
        fi
    done < <(dpkg-query -L manpages-ru)
}

# A dpkg-query that answers -W as told and lists files as dpkg does.
fake_dpkg_query() {
    mkdir -p "$work/bin"
    cat >"$work/bin/dpkg-query" <<EOF
#!/bin/sh
case "\$1" in
-W) $1 ;;
*) exec "$(command -v dpkg-query)" "\$@" ;;
esac
EOF
    chmod +x "$work/bin/dpkg-query"
}

if [ ! -d /usr/share/man/ru ]; then
    echo "/usr/share/man/ru is missing: the check has nothing to read"
    exit 77
fi
fresh_copy
baseline=$(check)
if [ "$baseline" = 77 ]; then
    cat "$work/out"
    exit 77
fi
if [ "$baseline" != 0 ]; then
    cat "$work/out" >&2
    echo "FAIL: the stored table differs from manpages-ru's own count already" >&2
    exit 1
fi

# Each case: a name, then the change to the fresh copy, then the exit code
# the check must give after it.
cases=(
    "another package's page in a section folder"
    'stranger_page "$work/pages/man1/stranger.1.gz"'
    0
    "another package's page in a folder of its own"
    'mkdir "$work/pages/man1x" && stranger_page "$work/pages/man1x/stranger.1x.gz"'
    0
    "a link beside the pages to one of them"
    'ln -s "$(own_page)" "$work/pages/man1/alias.1.gz"'
    0
    "a page of the package missing, as where dpkg leaves manual pages out"
    'rm "$(own_page)"'
    77
    "manpages-ru at another version than the table was counted from"
    'fake_dpkg_query "echo installed 0.0-0"; export PATH="$work/bin:$PATH"'
    77
    "manpages-ru not installed"
    'fake_dpkg_query "echo dpkg-query: no packages found matching manpages-ru >&2; exit 1"; export PATH="$work/bin:$PATH"'
    77
)
for ((i = 0; i < ${#cases[@]}; i += 3)); do
    name=${cases[i]} change=${cases[i + 1]} expected=${cases[i + 2]}
    fresh_copy
    got=$( (eval "$change" && check))
    if [ "$got" != "$expected" ]; then
        fail "$name: the check exits $got, not $expected"
        sed 's/^/    /' "$work/out" >&2
    fi
done

[ "$failures" = 0 ]
