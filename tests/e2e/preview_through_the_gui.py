#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""End to end: the book preview opened with F9 in the real window under Xvfb.

Types a short book, generates it, presses F9 in the main window and takes a
picture of the preview "Просмотр книги". The header that Generate writes
opens a centred block, so every line of the preview must stand in the
middle of the view: the dark pixels of each line of text reach as far to
the left of the centre as to the right.

Usage: preview_through_the_gui.py LEAFSMITH ARTIFACT_DIR
Exit codes: 0 passed, 1 failed (screenshots kept in ARTIFACT_DIR), 77 skipped.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from book_through_the_gui import MAIN_TITLE, SOURCE_MEMO, generate  # noqa: E402
from xsession import Failure, run_scenario  # noqa: E402

BODY = "Первая строка\nВторая, чуть длиннее строка\nТретья"

PREVIEW_TITLE = "Просмотр книги"

# A line's middle may stand this many pixels off the view's: the document's
# margins are even, but glyphs are not symmetric to the pixel.
TOLERANCE = 6


def read_ppm(path):
    """Width, height and RGB bytes of a binary PPM (P6) picture."""
    with open(path, "rb") as picture:
        data = picture.read()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise Failure(f"unexpected picture format in {path}")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height * 3]
    return width, height, pixels


def text_lines(width, height, pixels):
    """The horizontal extent (left, right, top, bottom) of each band of rows
    that holds dark pixels: the lines of text, top to bottom."""
    def dark_columns(row):
        start = row * width * 3
        columns = []
        for x in range(width):
            r, g, b = pixels[start + 3 * x:start + 3 * x + 3]
            if r + g + b < 3 * 110:
                columns.append(x)
        return columns

    lines = []
    current = None
    for y in range(height):
        columns = dark_columns(y)
        if columns:
            if current is None:
                current = [columns[0], columns[-1], y, y]
            else:
                current[0] = min(current[0], columns[0])
                current[1] = max(current[1], columns[-1])
                current[3] = y
        elif current is not None:
            lines.append(tuple(current))
            current = None
    if current is not None:
        lines.append(tuple(current))
    return lines


def menu_bar_height(width, height, pixels):
    """The rows the window's menu bar takes at its top: every row down to
    the first whose left edge is the document's white."""
    for y in range(height):
        if pixels[y * width * 3:y * width * 3 + 3] == b"\xff\xff\xff":
            return y
    raise Failure("no white document below the menu bar")


def check_centred(path):
    width, height, pixels = read_ppm(path)
    # The menu's own text stands at the left, above the document.
    top = menu_bar_height(width, height, pixels)
    lines = text_lines(width, height - top, pixels[top * width * 3:])
    # The lone quote of the header, the title, the author and three lines of
    # the body; empty lines between them show nothing.
    if len(lines) < 6:
        raise Failure(f"expected at least 6 lines of text in the preview, found {len(lines)}: "
                      f"{lines}")
    middle = (width - 1) / 2
    for left, right, top, bottom in lines:
        centre = (left + right) / 2
        if abs(centre - middle) > TOLERANCE:
            raise Failure(f"the line at rows {top}-{bottom} spans x {left}-{right}: its middle "
                          f"{centre} is not the view's middle {middle}")
    widths = [right - left for left, right, _, _ in lines]
    if not widths[1] > widths[0]:
        raise Failure(f"the title line is not wider than the lone quote: {lines[:2]}")
    return lines


def run(session, _folder):
    main_window = session.start_program(MAIN_TITLE)
    session.click(main_window, *SOURCE_MEMO)
    session.type_text(BODY)
    generate(session, main_window)

    if session.visible_windows(PREVIEW_TITLE):
        raise Failure("the preview was open before F9")
    session.key("F9")
    preview = session.wait_for_window(PREVIEW_TITLE)
    geometry = session.xdotool("getwindowgeometry", preview)
    if "480x600" not in geometry:
        raise Failure(f"the preview does not open at 480 x 600: {geometry}")
    # Drawn once the program has handled the window's first exposure and
    # gone idle.
    session.settle()
    os.makedirs(session.artifacts, exist_ok=True)
    picture = os.path.join(session.artifacts, "preview.ppm")
    subprocess.run(["import", "-window", str(preview), "-depth", "8", "ppm:" + picture],
                   env=session.env, check=True, timeout=15)
    lines = check_centred(picture)
    print(f"{len(lines)} lines of text, each centred in the preview")


def main(argv):
    return run_scenario(argv, __doc__, run, tools=("Xvfb", "xdotool", "import"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
