#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""End to end: a book typed, marked up and saved through Leafsmith's windows.

Runs the built program under Xvfb and uses it with the mouse and the
keyboard only: types the title, the author and a Cyrillic body, generates,
inserts a line break and a font tag, saves through Qt's file dialog, then
changes the markup and saves onto the same name: Enter at the replace
question keeps the old file, and only the "Да" button replaces it. The saved
files must hold exactly the windows-1251 bytes that these inputs make.

Usage: book_through_the_gui.py LEAFSMITH ARTIFACT_DIR
Exit codes: 0 passed, 1 failed (screenshots kept in ARTIFACT_DIR), 77 skipped.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import Failure, run_scenario, wait_until  # noqa: E402

TITLE = "Лесная книга"
AUTHOR = "Иван Петров"
BODY = "Первая строка\nВторая строка, \"с кавычками\"\nТретья <b>"
FONT_FACE = "Times New Roman"
FONT_SIZE = "4"
FONT_COLOUR = "FF0000"

HEADER = '<DIV ALIGN="CENTER"><FONT COLOR="000000" SIZE="3" FACE="Zovov Izude" > "<BR>'
LINE_BREAK_TAG = "<BR>"
CENTRED_BLOCK_TAG = '<DIV ALIGN="CENTER">'

# The main window's client coordinates at its design size, 963 x 525.
TITLE_EDIT = (200, 18)
AUTHOR_EDIT = (200, 50)
SOURCE_MEMO = (190, 250)
GENERATE = (397, 250)
SAVE = (431, 33)
LINE_BREAK = (463, 33)
CENTRED_BLOCK = (495, 33)
FONT = (559, 33)
# The tag dialog's, 430 x 184.
DIALOG_EDITS = [(200, 34), (200, 82), (200, 133)]
DIALOG_OK = (337, 164)

MAIN_TITLE = "Leafsmith"
DIALOG_TITLE = "Добавить"
QT_RUSSIAN = "/usr/share/qt6/translations/qtbase_ru.qm"
# How long the program stays idle before a Generate run counts as ended.
GENERATE_QUIET = 0.3


def generated_book(title, author, body):
    """The book text Generate makes: header and title, author, then the body
    with its lines ended by CR LF and a <BR> in front of every CR."""
    source = body.replace("\n", "\r\n")
    return (HEADER + title + "<BR><BR>\r\n" + author + "<BR><BR>\r\n"
            + source.replace("\r", "<BR>\r"))


def font_tag(face, size, colour):
    return f'<FONT COLOR="{colour}" SIZE="{size}" FACE="{face}" >'


def wait_for_file(path, expected, timeout=10):
    """Waits until `path` holds `expected`; a mismatch at the deadline fails
    with both texts, so the difference is visible in the log."""
    last = [None]

    def holds_expected():
        try:
            with open(path, "rb") as saved:
                last[0] = saved.read()
        except FileNotFoundError:
            return False
        return last[0] == expected

    wait_until(holds_expected, timeout, lambda: f"{path} holds {last[0]!r},\nexpected {expected!r}")


def generate(session, window):
    """Clicks Generate and waits for the run's end. The run goes on in
    slices from the event loop after the click has returned, one slice
    straight after another; it has ended once the program has stayed idle
    for longer than any gap between two slices."""
    session.click(window, *GENERATE)
    session.settle(quiet=GENERATE_QUIET)


def save_dialog_title():
    # Qt's file dialog is only Russian where Qt's Russian translation is
    # installed; the program asks for it whatever the desktop language.
    return "Сохранить как" if os.path.exists(QT_RUSSIAN) else "Save As"


def read(path):
    with open(path, "rb") as file:
        return file.read()


def save_onto_the_proposed_name(session, main):
    """Save, accepting the name the dialog proposes (the one chosen last);
    returns the replace question that follows."""
    # The pointer may still rest on the button from the last save, and a
    # synchronous move to where it already is would wait for ever.
    session.xdotool("mousemove", "--window", main, 1, 1)
    session.click(main, *SAVE)
    session.wait_for_window(save_dialog_title())
    session.settle()
    session.key("Return")
    question = session.wait_for_window(MAIN_TITLE, exclude=(main,))
    session.settle()
    return question


def run(session, folder):
    main = session.start_program(MAIN_TITLE)
    session.screenshot("started")

    session.click(main, *TITLE_EDIT)
    session.key("ctrl+a")
    session.type_text(TITLE)
    session.click(main, *AUTHOR_EDIT)
    session.key("ctrl+a")
    session.type_text(AUTHOR)
    session.click(main, *SOURCE_MEMO)
    session.type_text(BODY)
    session.settle()
    session.screenshot("typed")

    generate(session, main)
    session.screenshot("generated")

    # Generate leaves the caret at 0, and every insertion leaves it in front
    # of what it inserted: each later tag stands before the earlier ones.
    session.click(main, *LINE_BREAK)
    session.click(main, *FONT)
    dialog = session.wait_for_window(DIALOG_TITLE)
    for position, text in zip(DIALOG_EDITS, (FONT_FACE, FONT_SIZE, FONT_COLOUR)):
        session.click(dialog, *position)
        session.type_text(text)
    session.settle()
    session.screenshot("font-dialog")
    session.click(dialog, *DIALOG_OK)
    session.wait_until_gone(dialog, DIALOG_TITLE)
    session.screenshot("tags-inserted")

    book = generated_book(TITLE, AUTHOR, BODY)
    first = font_tag(FONT_FACE, FONT_SIZE, FONT_COLOUR) + LINE_BREAK_TAG + book
    chosen = os.path.join(folder, "книга")
    saved = chosen + ".txt"  # the save always appends .txt

    session.click(main, *SAVE)
    file_dialog = session.wait_for_window(save_dialog_title())
    session.screenshot("save-dialog")
    # The file name field has the focus when the dialog opens.
    session.paste_text(chosen)
    session.settle()
    session.key("Return")
    session.wait_until_gone(file_dialog, save_dialog_title())
    wait_for_file(saved, first.encode("cp1251"))

    session.click(main, *CENTRED_BLOCK)
    second = CENTRED_BLOCK_TAG + first

    # Enter at the replace question is the safe answer: the old file stays.
    question = save_onto_the_proposed_name(session, main)
    session.screenshot("replace-question")
    if read(saved) != first.encode("cp1251"):
        raise Failure("the file changed before the replace question was answered")
    session.key("Return")
    session.wait_until_gone(question, MAIN_TITLE)
    session.settle()
    if read(saved) != first.encode("cp1251"):
        raise Failure("Enter at the replace question replaced the file")

    # Only "Да" replaces it. Its key is the one before the focused "Нет":
    # Shift+Tab moves there and Space presses it.
    question = save_onto_the_proposed_name(session, main)
    session.key("shift+Tab")
    session.settle()
    session.screenshot("yes-focused")
    session.key("space")
    session.wait_until_gone(question, MAIN_TITLE)
    wait_for_file(saved, second.encode("cp1251"))
    session.screenshot("saved-twice")

    leftovers = sorted(set(os.listdir(folder)) - {os.path.basename(saved)})
    if leftovers:
        raise Failure(f"saving left other files behind: {leftovers}")
    session.check_program_alive()


def main(argv):
    return run_scenario(argv, __doc__, run)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
