#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""End to end: a book generated, opened in the preview and saved as FB2.

Runs the built program under Xvfb with the mouse and the keyboard only:
types the title, the author and a body with a bold word, generates, opens
the preview with F9, picks "Сохранить как FB2…" from the preview's menu,
accepts the book's details as the header gives them, and names the file in
Qt's save dialog. The file must keep FictionBook's schema (xmllint) and hold the
title, the author, a line of the body and the bold word as strong text.

Usage: export_through_the_gui.py LEAFSMITH ARTIFACT_DIR
Exit codes: 0 passed, 1 failed (screenshots kept in ARTIFACT_DIR), 77 skipped.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from book_through_the_gui import (AUTHOR_EDIT, MAIN_TITLE, SOURCE_MEMO,  # noqa: E402
                                  TITLE_EDIT, generate, save_dialog_title)
from xsession import Failure, run_scenario, wait_until  # noqa: E402

TITLE = "Лесная книга"
AUTHOR = "Иван Петров"
BODY = "Первая строка\nВторая <B>жирная</B> строка"

PREVIEW_TITLE = "Просмотр книги"
DETAILS_TITLE = "Сохранить как FB2"
# The preview's menu "Файл", at the left of its menu bar.
FILE_MENU = (20, 10)


# FictionBook 2.0's own schema, as libraries check a book against it.
SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "bookexport",
                      "fb2-schema", "FictionBook.xsd")


def valid(path):
    result = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", SCHEMA, path],
                            capture_output=True, timeout=30)
    if result.returncode != 0:
        raise Failure(f"{path} does not keep FictionBook's schema:\n"
                      + result.stderr.decode(errors="replace"))


def run(session, folder):
    main = session.start_program(MAIN_TITLE)
    session.click(main, *TITLE_EDIT)
    session.key("ctrl+a")
    session.type_text(TITLE)
    session.click(main, *AUTHOR_EDIT)
    session.key("ctrl+a")
    session.type_text(AUTHOR)
    session.click(main, *SOURCE_MEMO)
    session.type_text(BODY)
    generate(session, main)

    session.key("F9")
    preview = session.wait_for_window(PREVIEW_TITLE)
    session.settle()
    session.screenshot("preview", preview)

    # The menu opens on a click; its first entry is the FB2 one.
    session.click(preview, *FILE_MENU)
    session.settle()
    session.screenshot("file-menu")
    session.key("Down")
    session.key("Return")
    details = session.wait_for_window(DETAILS_TITLE)
    session.settle()
    session.screenshot("details")
    # The details as the header gives them: OK is the default button.
    session.key("Return")
    session.wait_until_gone(details, DETAILS_TITLE)

    file_dialog = session.wait_for_window(save_dialog_title())
    session.settle()
    chosen = os.path.join(folder, "книга")
    # The file name field has the focus when the dialog opens.
    session.paste_text(chosen)
    session.settle()
    session.key("Return")
    session.wait_until_gone(file_dialog, save_dialog_title())

    saved = chosen + ".fb2"  # the extension is added to the chosen name
    wait_until(lambda: os.path.exists(saved), 10,
               lambda: f"{saved} was not written; the folder holds {os.listdir(folder)}",
               session.check_program_alive)
    session.settle()
    valid(saved)
    with open(saved, encoding="utf-8") as book:
        text = book.read()
    for expected in (f"<book-title>{TITLE}</book-title>", "<last-name>Петров</last-name>",
                     "<p>Первая строка</p>", "Вторая <strong>жирная</strong> строка"):
        if not re.search(expected, text):
            raise Failure(f"{saved} lacks {expected!r}:\n{text[:3000]}")
    leftovers = sorted(set(os.listdir(folder)) - {os.path.basename(saved)})
    if leftovers:
        raise Failure(f"the export left other files behind: {leftovers}")
    print(f"{saved}: {len(text)} characters of valid FictionBook")


def main(argv):
    return run_scenario(argv, __doc__, run, tools=("Xvfb", "xdotool", "xmllint"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
