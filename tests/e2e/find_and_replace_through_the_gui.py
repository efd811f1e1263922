#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""End to end: find and replace in the source memo, with the keyboard only.

Runs the built program under Xvfb. A short text is typed into the source
memo; Ctrl+F opens «Найти и заменить», and Enter in its find box selects the
first match, whatever its case. Ctrl+H then replaces every whole word "кот"
with "пёс" through the dialog's own buttons, reached with Tab and pressed
with the space bar; a single Ctrl+Z in the memo must bring back the whole
text as it was typed, and Ctrl+Shift+Z the replaced one again. What the memo
holds is read each time through the clipboard.

Usage: find_and_replace_through_the_gui.py LEAFSMITH ARTIFACT_DIR
Exit codes: 0 passed, 1 failed (screenshots kept in ARTIFACT_DIR), 77 skipped.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from book_through_the_gui import MAIN_TITLE, SOURCE_MEMO  # noqa: E402
from xsession import run_scenario  # noqa: E402

DIALOG_TITLE = "Найти и заменить"
TYPED = "Глава первая\nКот и кот\nкотёл, кот."
REPLACED = "Глава первая\nпёс и пёс\nкотёл, пёс."
# From the replace box, the dialog's controls in their order: match case,
# whole words, regular expressions, find next, find previous, replace,
# replace all.
TABS_TO_WHOLE_WORDS = 2
TABS_FROM_WHOLE_WORDS_TO_REPLACE_ALL = 5


def copy_memo(session):
    """Copies the whole memo, which has the keyboard again once the dialog
    is closed; the caller waits for the clipboard to hold what it expects.
    No click: xdotool's synchronous move never ends when the pointer is
    already where it is sent."""
    session.key("ctrl+a", "ctrl+c")
    session.settle()


def run(session, folder):
    main = session.start_program(MAIN_TITLE)
    session.click(main, *SOURCE_MEMO)
    session.type_text(TYPED)
    session.key("ctrl+Home")
    session.settle()

    # Find: the first "кот и" in any case, selected in the memo.
    session.key("ctrl+f")
    dialog = session.wait_for_window(DIALOG_TITLE)
    session.settle()
    session.type_text("КОТ И")
    session.key("Return")
    session.settle()
    session.screenshot("found")
    session.key("Escape")
    session.wait_until_gone(dialog, DIALOG_TITLE)
    session.settle()
    session.key("ctrl+c")
    session.wait_for_selection("Кот и")

    # Replace all whole words "кот" with "пёс".
    session.key("ctrl+h")
    dialog = session.wait_for_window(DIALOG_TITLE)
    session.settle()
    session.type_text("пёс")
    session.key("shift+Tab", "ctrl+a")
    session.type_text("кот")
    session.key("Tab", *(["Tab"] * TABS_TO_WHOLE_WORDS), "space")
    session.key(*(["Tab"] * TABS_FROM_WHOLE_WORDS_TO_REPLACE_ALL), "space")
    session.settle()
    session.screenshot("replaced")
    session.key("Escape")
    session.wait_until_gone(dialog, DIALOG_TITLE)
    copy_memo(session)
    session.wait_for_selection(REPLACED, crlf_as_lf=True)

    # One undo step brings the typed text back, and redo the replaced one.
    session.key("ctrl+z")
    copy_memo(session)
    session.wait_for_selection(TYPED, crlf_as_lf=True)
    session.key("ctrl+shift+z")
    copy_memo(session)
    session.wait_for_selection(REPLACED, crlf_as_lf=True)
    session.check_program_alive()


def main(argv):
    return run_scenario(argv, __doc__, run, tools=("Xvfb", "xdotool", "xclip"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
