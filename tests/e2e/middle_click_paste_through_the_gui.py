#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""End to end: text selected in another program, pasted with a middle click.

On X11 the text a user selects in any program is the primary selection, and a
middle click pastes it. Another X client (xclip) owns the primary selection
with two Cyrillic lines; a middle click pastes them into the title, which
keeps only the first line, and into the source memo, which takes both. What
arrived is copied back out with Ctrl+A and Ctrl+C and read from the clipboard
as any other program would read it. The clipboard holds nothing or other
text each time, so a paste of the clipboard instead of the selection fails.
Then Generate makes the book of the pasted title and source, and a middle
click below its last line pastes another selection at the output memo's
end; Save must write the book and the pasted lines as windows-1251 bytes.

Usage: middle_click_paste_through_the_gui.py LEAFSMITH ARTIFACT_DIR
Exit codes: 0 passed, 1 failed (screenshots kept in ARTIFACT_DIR), 77 skipped.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from book_through_the_gui import (  # noqa: E402
    MAIN_TITLE, SOURCE_MEMO, TITLE_EDIT, generate, generated_book, wait_for_file)
from undo_and_paste_through_the_gui import DEFAULT_AUTHOR, OUTPUT_MEMO, save_as  # noqa: E402
from xsession import run_scenario  # noqa: E402

FIRST_LINE = "Заглавие из другой программы"
SECOND_LINE = "и вторая строка"
SELECTED = FIRST_LINE + "\n" + SECOND_LINE + "\n"
# Letters windows-1251 has apart from the Russian alphabet, and Ё.
INTO_THE_BOOK = "Вставка «средней» кнопкой — Ёлка\nи её вторая строка"
# Below the last line of the short book in the output memo: a click there
# puts the caret at the book's end.
OUTPUT_MEMO_BELOW_TEXT = (690, 450)
# Anywhere away from the edit and the memo: a synchronous pointer move onto
# the place the pointer already rests would wait for ever.
ASIDE = (700, 10)


def offer_primary(session, folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    return session.offer_selection(path, selection="primary")


def middle_click(session, window, x, y):
    """A middle click at client coordinates of `window`. The pointer comes
    from aside and goes back there, so that it moves for this click and for
    the next one at the same place."""
    session.xdotool("mousemove", "--sync", "--window", window, *ASIDE)
    session.xdotool("mousemove", "--sync", "--window", window, x, y, "click", "2")
    session.xdotool("mousemove", "--sync", "--window", window, *ASIDE)


def copied_out(session, window, position, expected):
    """Ctrl+A and Ctrl+C in the control at `position`; waits until the
    clipboard holds `expected` (line breaks compared as LF)."""
    session.click(window, *position)
    session.key("ctrl+a", "ctrl+c")
    session.wait_for_selection(expected, crlf_as_lf=True)


def run(session, folder):
    main = session.start_program(MAIN_TITLE)

    # The title emptied first: the middle click pastes at the caret.
    session.click(main, *TITLE_EDIT)
    session.key("ctrl+a", "BackSpace")
    session.settle()
    offer_primary(session, folder, "title.txt", SELECTED)
    middle_click(session, main, *TITLE_EDIT)
    session.settle()
    session.screenshot("title-pasted")
    copied_out(session, main, TITLE_EDIT, FIRST_LINE)

    # The empty memo takes both lines. Ctrl+A above made the program the
    # primary selection's owner; the other program takes it back.
    offer_primary(session, folder, "memo.txt", SELECTED)
    middle_click(session, main, *SOURCE_MEMO)
    session.settle()
    session.screenshot("memo-pasted")
    copied_out(session, main, SOURCE_MEMO, SELECTED)

    # The book ends with a line break, so its end is at the start of an
    # empty last line: the click below it pastes there.
    generate(session, main)
    book = generated_book(FIRST_LINE, DEFAULT_AUTHOR, SELECTED)
    offer_primary(session, folder, "book.txt", INTO_THE_BOOK)
    middle_click(session, main, *OUTPUT_MEMO_BELOW_TEXT)
    session.settle()
    session.screenshot("book-pasted")
    pasted_book = book + INTO_THE_BOOK.replace("\n", "\r\n")
    copied_out(session, main, OUTPUT_MEMO, pasted_book.replace("\r\n", "\n"))
    saved = os.path.join(folder, "pasted")
    save_as(session, main, saved)
    wait_for_file(saved + ".txt", pasted_book.encode("cp1251"))

    session.check_program_alive()


def main(argv):
    return run_scenario(argv, __doc__, run, tools=("Xvfb", "xdotool", "xclip"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
