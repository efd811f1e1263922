#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""End to end: a book typed on the Russian keyboard layout.

The X server's keyboard is switched to the Russian layout alone, and the
title and the body are typed as a Russian user types them: every letter is a
real key press of the key that gives that letter on the Russian layout,
capitals and Ё with Shift, line breaks with Enter. Before typing, the keymap
is checked to hold the Russian layout as its only group with a key for every
keysym sent: xdotool then presses those very keys, never binding a spare key
for a moment (which a program may read after it is unbound, getting another
letter) and never switching to another group. The program must take each
letter from the key event as the layout gives it. After Generate the layout
goes back to US for Ctrl+A and Ctrl+C, and the book copied out through the
clipboard must be exactly the windows-1251 book these inputs make.

Usage: russian_layout_through_the_gui.py LEAFSMITH ARTIFACT_DIR
Exit codes: 0 passed, 1 failed (screenshots kept in ARTIFACT_DIR), 77 skipped.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from book_through_the_gui import (  # noqa: E402
    MAIN_TITLE, SOURCE_MEMO, TITLE_EDIT, generate, generated_book)
from undo_and_paste_through_the_gui import DEFAULT_AUTHOR, OUTPUT_MEMO  # noqa: E402
from xsession import Failure, Skip, run_scenario  # noqa: E402

TITLE = "Ёжик в тумане"
BODY = ("Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
        "ЁЛКА, Ёж и ёлочка\n"
        "\n"
        "Подъём в шесть.\n")

# X keysym names of the Russian letters, lower case; the capitals' names are
# the same in upper case (Cyrillic_io, Cyrillic_IO).
LETTER_KEYSYMS = {
    "а": "a", "б": "be", "в": "ve", "г": "ghe", "д": "de", "е": "ie", "ё": "io",
    "ж": "zhe", "з": "ze", "и": "i", "й": "shorti", "к": "ka", "л": "el", "м": "em",
    "н": "en", "о": "o", "п": "pe", "р": "er", "с": "es", "т": "te", "у": "u",
    "ф": "ef", "х": "ha", "ц": "tse", "ч": "che", "ш": "sha", "щ": "shcha",
    "ъ": "hardsign", "ы": "yeru", "ь": "softsign", "э": "e", "ю": "yu", "я": "ya",
}
OTHER_KEYSYMS = {" ": "space", ",": "comma", ".": "period", "\n": "Return"}
# The title edit's proposed title, removed with keys the Russian layout has.
CLEAR_LINE = ["End", "shift+Home", "BackSpace"]
KEYS_PER_CALL = 40


def keysym_of(char):
    lower = char.lower()
    if lower in LETTER_KEYSYMS:
        name = LETTER_KEYSYMS[lower]
        return "Cyrillic_" + (name.upper() if char != lower else name)
    return OTHER_KEYSYMS[char]


def keysyms_of(text):
    return [keysym_of(char) for char in text]


def switch_layout(session, layout):
    result = subprocess.run(["setxkbmap", "-layout", layout], env=session.env,
                            capture_output=True, timeout=10)
    if result.returncode != 0:
        raise Skip(f"setxkbmap cannot set the layout {layout}: "
                   + result.stderr.decode(errors="replace").strip())


def keymap_text(session):
    """The server's keymap as xkbcomp writes it out."""
    result = subprocess.run(["xkbcomp", session.display, "-"], env=session.env,
                            capture_output=True, timeout=10)
    if result.returncode != 0:
        raise Failure("xkbcomp cannot read the keymap: "
                      + result.stderr.decode(errors="replace").strip())
    return result.stdout.decode(errors="replace")


def first_group_keysyms(session):
    symbols = set()
    for body in re.findall(r"^\s*key\s+<[^>]+>\s*\{(.*?)\};", keymap_text(session),
                           re.S | re.M):
        # Either "symbols[Group1]= [ ... ]", or a key of one group: "{ [ ... ] }".
        group = (re.search(r"symbols\[Group1\]\s*=\s*\[([^\]]*)\]", body)
                 or re.match(r"\s*\[([^\]]*)\]", body))
        if group:
            symbols.update(name.strip() for name in group.group(1).split(","))
    return symbols


def check_keys_on_the_layout(session, keysyms):
    on_the_layout = first_group_keysyms(session)
    missing = sorted(set(keysyms) - on_the_layout)
    if missing:
        raise Failure(f"the Russian layout has no key for {missing}: setxkbmap did not "
                      "switch the layout")
    if "Group2" in keymap_text(session):
        raise Failure("the keymap has a second group: only the Russian layout may be loaded")


def press(session, keysyms):
    for start in range(0, len(keysyms), KEYS_PER_CALL):
        session.key(*keysyms[start:start + KEYS_PER_CALL])


def keysyms_in(chords):
    """The keysyms xdotool presses for key chords such as "shift+Home"."""
    aliases = {"shift": "Shift_L", "ctrl": "Control_L"}
    return [aliases.get(name, name) for chord in chords for name in chord.split("+")]


def run(session, folder):
    book = generated_book(TITLE, DEFAULT_AUTHOR, BODY)
    if not {0xA8, 0xB8} <= set(book.encode("cp1251")):
        raise Failure("the test's own book holds no Ё or ё")
    switch_layout(session, "ru")
    check_keys_on_the_layout(
        session, keysyms_of(TITLE + BODY) + keysyms_in(CLEAR_LINE) + ["Shift_L"])

    main = session.start_program(MAIN_TITLE)
    session.click(main, *TITLE_EDIT)
    session.key(*CLEAR_LINE)
    press(session, keysyms_of(TITLE))
    session.click(main, *SOURCE_MEMO)
    press(session, keysyms_of(BODY))
    session.settle()
    session.screenshot("typed")

    generate(session, main)
    session.screenshot("generated")
    switch_layout(session, "us")
    session.click(main, *OUTPUT_MEMO)
    session.key("ctrl+a", "ctrl+c")
    # The output memo shows the book's windows-1251 bytes as text.
    session.wait_for_selection(book.replace("\r\n", "\n"), crlf_as_lf=True)
    session.check_program_alive()


def main(argv):
    return run_scenario(argv, __doc__, run,
                        tools=("Xvfb", "xdotool", "xclip", "setxkbmap", "xkbcomp"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
