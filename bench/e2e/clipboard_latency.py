#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""How long the window keeps a user waiting while Generate runs, from outside.

Runs the real program under Xvfb, puts a large source into the source memo by
pasting it from another X client, and lets the program own the clipboard (the
title copied with Ctrl+C). While Generate runs, leafsmith_clipboard_probe asks
the program for the clipboard every 10 ms; the program answers on its GUI
thread, so the longest answer is the longest time the window could not have
answered a key press. Each size is measured twice in one program: "fresh",
the first Generate into an empty output, and "again", a second Generate over
the book just made. After each run the output is copied out and compared with
the book the source must make.

Prints a table; asserts nothing on time. Fails (exit 1) only when the book is
wrong or the program does not behave.

Usage: clipboard_latency.py LEAFSMITH PROBE [MIB ...]   (default: 4 16 32)
"""

import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from book_through_the_gui import (  # noqa: E402
    GENERATE, MAIN_TITLE, SOURCE_MEMO, TITLE_EDIT, generated_book)
from xsession import SKIP, Failure, Skip, XSession, require_tools, wait_until  # noqa: E402

DEFAULT_TITLE = "Моя книга"
DEFAULT_AUTHOR = "Джон Доу"
OUTPUT_MEMO = (690, 300)
# Long enough that a slice boundary or a repaint is not taken for the end.
QUIET_AFTER_WORK = 0.3

SYLLABLES = ("ла ро ве ни ст ко ра то мо ду же пе ри ха ми ше чу ль ка на по сл "
             "во да го бе зы ты ще юр ан ор ел ис ук ям").split()


def prose(size_bytes, seed=17):
    """Russian-looking prose whose windows-1251 bytes, with each line ended
    by CR LF as the memo holds it, come to about `size_bytes`."""
    rng = random.Random(seed)

    def word():
        return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4)))

    def sentence():
        words = [word() for _ in range(rng.randint(3, 14))]
        words[0] = words[0].capitalize()
        if len(words) > 5:
            words[len(words) // 2] += ","
        return " ".join(words) + rng.choice(".....!?")

    paragraphs = [" ".join(sentence() for _ in range(rng.randint(1, 6))) for _ in range(3000)]
    lines, size = [], 0
    while size < size_bytes:
        line = rng.choice(paragraphs)
        lines.append(line)
        size += len(line) + 2  # one byte a letter in windows-1251, and CR LF
    return "\n".join(lines) + "\n"


def cpu_idle(session, busy_from, timeout):
    return session.wait_until_idle(quiet=QUIET_AFTER_WORK, timeout=timeout, busy_from=busy_from)


def own_clipboard_with_title(session, main):
    """The user copies the title: the program owns the clipboard."""
    session.click(main, *TITLE_EDIT)
    session.key("ctrl+a", "ctrl+c")
    session.wait_for_selection(DEFAULT_TITLE)


def paste_source(session, main, path, source, timeout):
    """Ctrl+V in the source memo while another X client offers the source,
    then Ctrl+A and Ctrl+C there. The program handles the copy only once the
    paste is done, and the copy takes the clipboard from the other client,
    which then ends: from that point the clipboard holds the memo's text."""
    offer = session.offer_selection(path)
    session.click(main, *SOURCE_MEMO)
    session.key("ctrl+v", "ctrl+a", "ctrl+c")
    try:
        offer.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not take the clipboard within {timeout} s")
    session.wait_for_selection(source, timeout=timeout, crlf_as_lf=True)


def generate_measured(session, main, probe_path, timeout):
    """One click of Generate with the probe asking all along; the probe's
    figures once the run has ended (the program has gone idle)."""
    own_clipboard_with_title(session, main)
    session.settle()
    probe = subprocess.Popen([probe_path], env=session.env, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        if probe.stdout.readline().strip() != b"ready":
            raise Failure("the probe did not start: " + probe.stderr.read().decode())
        ready = time.monotonic()
        before = session.cpu_ticks()
        started = time.monotonic()
        session.click(main, *GENERATE)
        cpu_idle(session, before, timeout)
        took = time.monotonic() - started - QUIET_AFTER_WORK
        out, err = probe.communicate(timeout=30)
    finally:
        if probe.poll() is None:
            probe.kill()
            probe.wait()
    if probe.returncode != 0:
        raise Failure("the probe failed: " + err.decode())
    figures = dict(line.split() for line in out.decode().splitlines())
    figures = {name: float(value) for name, value in figures.items()}
    if figures["answers"] == 0 or figures["unowned"] > 0:
        raise Failure(f"the program did not own the clipboard all along: {figures}")
    figures["run_s"] = took
    # When the longest pause began, in seconds after the click.
    figures["longest_at_s"] = figures["longest_asked_ms"] / 1000 - (started - ready)
    return figures


def check_book(session, main, expected, timeout):
    """Copies the output out and compares it with the expected book. Until
    the program has handled the copy, the clipboard still holds the title."""
    session.click(main, *OUTPUT_MEMO)
    session.key("ctrl+a", "ctrl+c")
    want = expected.replace("\r\n", "\n")
    last = [None]

    def holds_book():
        last[0] = session.read_selection(timeout=timeout)
        return last[0] is not None and last[0].replace("\r\n", "\n") == want

    def mismatch():
        got = last[0]
        length = None if got is None else len(got.replace("\n", "\r\n").encode("cp1251"))
        return f"the output holds {length} bytes, expected {len(expected.encode('cp1251'))}"

    wait_until(holds_book, timeout, mismatch)


def measure_size(program, probe_path, mib, folder):
    source = prose(mib << 20)
    path = os.path.join(folder, f"source-{mib}.txt")
    with open(path, "w", encoding="utf-8") as file:
        file.write(source)
    book = generated_book(DEFAULT_TITLE, DEFAULT_AUTHOR, source)
    timeout = 60 + 10 * mib
    rows = []
    with XSession(program) as session:
        main = session.start_program(MAIN_TITLE)
        session.settle()
        paste_source(session, main, path, source, timeout)
        for case in ("fresh", "again"):
            figures = generate_measured(session, main, probe_path, timeout)
            check_book(session, main, book, timeout)
            rows.append((mib, case, figures))
            print(format_row(*rows[-1]), flush=True)
    return rows, len(source.replace("\n", "\r\n").encode("cp1251")), len(book.encode("cp1251"))


HEADING = (f"{'source':>8} {'case':<6} {'longest ms':>10} {'at s':>6} {'median ms':>9} "
           f"{'answers':>7} {'run s':>6}")


def format_row(mib, case, figures):
    return (f"{str(mib) + ' MiB':>8} {case:<6} {figures['longest_ms']:>10.1f} "
            f"{figures['longest_at_s']:>6.2f} {figures['median_ms']:>9.1f} {int(figures['answers']):>7} {figures['run_s']:>6.2f}")


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, probe_path = argv[1], os.path.abspath(argv[2])
    sizes = [int(arg) for arg in argv[3:]] or [4, 16, 32]
    try:
        require_tools("Xvfb", "xdotool", "xclip")
        with tempfile.TemporaryDirectory(prefix="leafsmith-e2e-bench-") as folder:
            # Other work on the machine delays the program's every slice.
            print("load average at the start: %.2f %.2f %.2f" % os.getloadavg())
            print(HEADING, flush=True)
            rows = []
            for mib in sizes:
                size_rows, source_bytes, book_bytes = measure_size(program, probe_path, mib,
                                                                   folder)
                rows += size_rows
                print(f"{'':>8} (source {source_bytes} bytes, book {book_bytes} bytes, checked)",
                      flush=True)
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print()
    print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
    print("longest ms: the window's longest pause while Generate ran; at s: when it")
    print("began, after the click; run s: from the click to the run's end.")
    print(HEADING)
    for row in rows:
        print(format_row(*row))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
