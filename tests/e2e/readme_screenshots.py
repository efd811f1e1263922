#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""Takes the README's pictures of Leafsmith's three windows under Xvfb.

Not a test: run it by hand after changing a window, and look at the result.
Usage: readme_screenshots.py LEAFSMITH OUTPUT_DIR
Writes main-window.png (after Generate with a short Russian book),
tag-dialog.png, about-box.png, preview.png (the book preview beside the
main window), preview-export.png (the preview's menu open) and
export-details.png (the FB2 export's details) into OUTPUT_DIR.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from book_through_the_gui import generate  # noqa: E402
from xsession import Failure, Skip, XSession, require_tools  # noqa: E402

BODY = ("Глава первая\n"
        "Утро выдалось тихим. Над рекой стоял туман,\n"
        "и лес на том берегу едва угадывался.\n"
        "\n"
        "Глава вторая\n"
        "К полудню туман рассеялся.")


def capture(session, window, path):
    # The picture is taken through the X server, so the window must be drawn
    # first: the program has painted once it has gone idle.
    session.settle()
    subprocess.run(["import", "-window", str(window), path], env=session.env, check=True,
                   timeout=15)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, output = argv[1], os.path.abspath(argv[2])
    os.makedirs(output, exist_ok=True)
    try:
        require_tools("Xvfb", "xdotool", "import")
        with XSession(program, artifacts=tempfile.mkdtemp(prefix="leafsmith-shots-")) as session:
            main_window = session.start_program("Leafsmith")
            session.click(main_window, 190, 250)
            session.type_text(BODY)
            generate(session, main_window)
            capture(session, main_window, os.path.join(output, "main-window.png"))

            session.click(main_window, 559, 33)
            dialog = session.wait_for_window("Добавить")
            session.click(dialog, 200, 34)
            session.type_text("Georgia")
            session.click(dialog, 200, 82)
            session.type_text("4")
            session.click(dialog, 200, 133)
            session.type_text("336699")
            capture(session, dialog, os.path.join(output, "tag-dialog.png"))
            session.click(dialog, 337, 164)
            session.wait_until_gone(dialog, "Добавить")

            session.click(main_window, 623, 33)
            about = session.wait_for_window("О программе")
            capture(session, about, os.path.join(output, "about-box.png"))
            shutil.rmtree(session.artifacts, ignore_errors=True)
        # The preview beside the main window: a screen just wide enough for
        # both, with no window manager to place them.
        with XSession(program, artifacts=tempfile.mkdtemp(prefix="leafsmith-shots-"),
                      width=1453, height=600) as session:
            main_window = session.start_program("Leafsmith")
            session.xdotool("windowmove", "--sync", main_window, 0, 0)
            session.click(main_window, 190, 250)
            session.type_text(BODY)
            generate(session, main_window)
            session.key("F9")
            preview = session.wait_for_window("Просмотр книги")
            session.xdotool("windowmove", "--sync", preview, 973, 0)
            capture(session, "root", os.path.join(output, "preview.png"))
            # The preview's menu open on the book's export, then the book's
            # details that the FB2 export asks for first.
            session.click(preview, 20, 10)
            capture(session, "root", os.path.join(output, "preview-export.png"))
            session.key("Down")
            session.key("Return")
            details = session.wait_for_window("Сохранить как FB2")
            capture(session, details, os.path.join(output, "export-details.png"))
            session.key("Escape")
            session.wait_until_gone(details, "Сохранить как FB2")
            shutil.rmtree(session.artifacts, ignore_errors=True)
    except (Skip, Failure) as problem:
        print(f"no screenshots: {problem}", file=sys.stderr)
        return 1
    print(f"screenshots in {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
