#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""End to end: undo after Generate and a pasted line break, as a user does them.

Runs the built program under Xvfb and uses it with the mouse and the keyboard
only. The source is typed and pasted into the source memo (copy and paste
inside the program), its first line is copied together with its line break
and pasted into the title, and the book is generated with a tag placed by
hand. After a second Generate, Ctrl+Z in the output memo must bring back the
whole earlier output, tag included, and Save must write exactly that, not a
part of either book; redo (Ctrl+Shift+Z) must bring back the whole new book.
The pasted title must hold no line break of its own.

Usage: undo_and_paste_through_the_gui.py LEAFSMITH ARTIFACT_DIR
Exit codes: 0 passed, 1 failed (screenshots kept in ARTIFACT_DIR), 77 skipped.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from book_through_the_gui import (  # noqa: E402
    AUTHOR_EDIT, LINE_BREAK, LINE_BREAK_TAG, MAIN_TITLE, SAVE, SOURCE_MEMO,
    TITLE_EDIT, generate, generated_book, save_dialog_title, wait_for_file)
from xsession import Failure, run_scenario  # noqa: E402

FIRST_LINES = [f"Строка {number}" for number in range(1, 26)]
# Three copy-and-paste doublings of the typed lines make the source.
DOUBLINGS = 3
DEFAULT_AUTHOR = "Джон Доу"
SECOND_AUTHOR = "Другой автор"
OUTPUT_MEMO = (690, 300)


def source_text():
    typed = "".join(line + "\n" for line in FIRST_LINES)
    return typed * (2 ** DOUBLINGS)


def save_as(session, main, path):
    session.click(main, *SAVE)
    file_dialog = session.wait_for_window(save_dialog_title())
    session.settle()
    # The name field has the focus and may propose the name chosen last.
    session.key("ctrl+a")
    session.type_text(path)
    session.settle()
    session.key("Return")
    session.wait_until_gone(file_dialog, save_dialog_title())


def run(session, folder):
    main = session.start_program(MAIN_TITLE)

    # The source: typed once, then doubled by copy and paste in the memo.
    session.click(main, *SOURCE_MEMO)
    session.type_text("\n".join(FIRST_LINES) + "\n")
    for _ in range(DOUBLINGS):
        session.key("ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v")
    session.settle()
    session.screenshot("source-pasted")
    source = source_text()
    if source.count("\n") != 200:
        raise Failure("the test's own source is not 200 lines")

    # The first line with its line break, copied into the title.
    session.key("ctrl+Home", "shift+Down", "ctrl+c")
    session.click(main, *TITLE_EDIT)
    session.key("ctrl+a", "ctrl+v")
    session.settle()
    title = FIRST_LINES[0]

    # A first book, and a tag placed by hand at its start.
    generate(session, main)
    session.click(main, *LINE_BREAK)
    session.settle()
    earlier = LINE_BREAK_TAG + generated_book(title, DEFAULT_AUTHOR, source)

    # A second book, then Ctrl+Z in the output memo.
    session.click(main, *AUTHOR_EDIT)
    session.key("ctrl+a")
    session.type_text(SECOND_AUTHOR)
    generate(session, main)
    session.screenshot("generated-again")
    session.click(main, *OUTPUT_MEMO)
    session.key("ctrl+z")
    session.settle()
    session.screenshot("undone")
    undone = os.path.join(folder, "undone")
    save_as(session, main, undone)
    wait_for_file(undone + ".txt", earlier.encode("cp1251"))

    # Redo brings the whole second book back.
    session.click(main, *OUTPUT_MEMO)
    session.key("ctrl+shift+z")
    session.settle()
    redone = os.path.join(folder, "redone")
    save_as(session, main, redone)
    book = generated_book(title, SECOND_AUTHOR, source)
    wait_for_file(redone + ".txt", book.encode("cp1251"))

    header_line = open(redone + ".txt", "rb").read().split(b"\r\n")[0]
    if b"\n" in header_line or b"\r" in header_line:
        raise Failure(f"the header line holds a line break: {header_line!r}")
    session.check_program_alive()


def main(argv):
    return run_scenario(argv, __doc__, run)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
