#!/bin/sh
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# Runs a test program in an X server with a desktop's accessibility bus, so
# that Qt's bridge for screen readers is on as it is on a desktop where one
# runs. Skips (77) where Xvfb, D-Bus or the accessibility bus is missing.
#
# usage: with_accessibility_bus.sh PROGRAM [ARGUMENT...]

set -eu

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    if [ -x "$candidate" ]; then
        launcher=$candidate
        break
    fi
done
for tool in xvfb-run dbus-run-session; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
if [ -z "$launcher" ]; then
    echo "SKIP: at-spi-bus-launcher (at-spi2-core) is not installed"
    exit 77
fi

if [ "${1:-}" != "--inside" ]; then
    exec xvfb-run -a dbus-run-session -- "$0" --inside "$@"
fi
shift

"$launcher" &
bus=$!
trap 'kill "$bus" 2>/dev/null || true' EXIT
# Qt's bridge then serves the bus without waiting for a screen reader to
# ask for it through the desktop's settings.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
