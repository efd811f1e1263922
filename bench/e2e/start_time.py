#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""How long the program takes from its start to its window on the screen.

Under one Xvfb, starts the program RUNS times; each run is timed from the
moment just before the program is spawned to the moment the X server reports
its main window mapped (no window manager runs, so a mapped window is on
the screen at once). leafsmith_start_probe, another X client, listens for
that on the root window and stamps the event as it reads it, so the figure
holds no polling delay. The probe then asks the window to close as its close
button would, and the next run starts once the program has ended.

With a BASELINE program the runs alternate, LEAFSMITH then BASELINE, in the
same X server with the same environment, each run with an empty
configuration folder of its own, so both do the same work: open the same
window from nothing. Each program is started once before the timed runs, so
that neither pays alone for a cold disk cache. --program-env and
--baseline-env add variables to one program's environment only; that is
how a baseline is told to start in a way of its own, e.g. a program that
restarts itself to change the heap's huge page setting unless the setting
is already given:

  start_time.py build/release/src/leafsmith /tmp/old/leafsmith \\
      --baseline-env GLIBC_TUNABLES=glibc.malloc.hugetlb=0

Prints min, median and max of each program in ms and, with a baseline, the
ratio of the medians (LEAFSMITH / BASELINE). Asserts nothing on time; fails
(exit 1) only when a window does not appear or the program does not end when
asked to close, exit 77 when Xvfb is missing.

Usage: start_time.py LEAFSMITH [BASELINE] [--runs N] [--probe PROBE]
                     [--program-env NAME=VALUE ...] [--baseline-env NAME=VALUE ...]
PROBE defaults to build/release/bench/e2e/leafsmith_start_probe in this tree
(cmake --build build/release --target leafsmith_start_probe).
"""

import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from book_through_the_gui import MAIN_TITLE  # noqa: E402
from xsession import SKIP, Failure, Skip, XSession, require_tools  # noqa: E402

DEFAULT_PROBE = os.path.join(HERE, "..", "..", "build", "release", "bench", "e2e",
                             "leafsmith_start_probe")
WINDOW_TIMEOUT = 60
CLOSE_TIMEOUT = 15


class StartProbe:
    """leafsmith_start_probe running in the session: reports each window
    named MAIN_TITLE as it is mapped, and closes windows on request."""

    def __init__(self, path, session):
        self.process = subprocess.Popen(
            [path, MAIN_TITLE], env=session.env, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=open(os.path.join(session.root, "probe.log"), "wb"))
        session.helpers.append(self.process)
        self.buffered = b""
        if self.next_line(10) != "ready":
            raise Failure("the start probe did not get ready")

    def next_line(self, timeout, check=None):
        """The probe's next line; None when `timeout` seconds pass first.
        `check` runs whenever nothing came for a while (it raises when
        waiting is pointless)."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffered:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            readable, _, _ = select.select([self.process.stdout], [], [], min(left, 0.5))
            if not readable:
                if check is not None:
                    check()
                continue
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                raise Failure("the start probe ended")
            self.buffered += chunk
        line, self.buffered = self.buffered.split(b"\n", 1)
        return line.decode()

    def close(self, window):
        self.process.stdin.write(f"close {window}\n".encode())
        self.process.stdin.flush()


def one_start(session, probe, program, extra_env, run_folder):
    """Starts `program`, returns the ms until its window was mapped, closes
    the window and waits for the program to end."""
    env = dict(session.env)
    env.update(extra_env)
    # Nothing a previous run saved: every start opens the window from nothing.
    config = os.path.join(run_folder, "config")
    shutil.rmtree(config, ignore_errors=True)
    os.makedirs(config)
    env["XDG_CONFIG_HOME"] = config
    log = open(os.path.join(run_folder, "program.log"), "wb")
    started = time.monotonic_ns()
    app = subprocess.Popen([program], env=env, cwd=run_folder, stdout=log,
                           stderr=subprocess.STDOUT)

    def alive():
        if app.poll() is not None:
            raise Failure(f"{program} ended with code {app.returncode} before its window "
                          "appeared:\n" + open(log.name, errors="replace").read())

    try:
        line = probe.next_line(WINDOW_TIMEOUT, check=alive)
        if line is None:
            raise Failure(f'no window "{MAIN_TITLE}" of {program} within {WINDOW_TIMEOUT} s')
        _, window, pid, mapped_at = line.split()
        if int(pid) not in (0, app.pid):
            raise Failure(f"a window of another process ({pid}) appeared")
        elapsed_ms = (int(mapped_at) - started) / 1e6
        probe.close(window)
        try:
            code = app.wait(timeout=CLOSE_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"{program} did not end within {CLOSE_TIMEOUT} s of its window "
                          "being closed")
        if code != 0:
            raise Failure(f"{program} ended with code {code} after its window was closed:\n"
                          + open(log.name, errors="replace").read())
        return elapsed_ms
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        log.close()


def parse_env(pairs):
    env = {}
    for pair in pairs:
        name, equals, value = pair.partition("=")
        if not equals or not name:
            raise SystemExit(f"not NAME=VALUE: {pair}")
        env[name] = value
    return env


def summary(name, figures):
    return (f"{name:<10} {len(figures):>4} {min(figures):>9.1f} "
            f"{statistics.median(figures):>9.1f} {max(figures):>9.1f}")


def main(argv):
    parser = argparse.ArgumentParser(
        description="Time from the program's start to its window on the screen.")
    parser.add_argument("leafsmith")
    parser.add_argument("baseline", nargs="?")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--probe", default=DEFAULT_PROBE)
    parser.add_argument("--program-env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--baseline-env", action="append", default=[], metavar="NAME=VALUE")
    args = parser.parse_args(argv[1:])
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if not os.access(args.probe, os.X_OK):
        parser.error(f"no start probe at {args.probe} (build leafsmith_start_probe, "
                     "or give --probe)")

    programs = [("leafsmith", os.path.abspath(args.leafsmith), parse_env(args.program_env))]
    if args.baseline:
        programs.append(("baseline", os.path.abspath(args.baseline),
                         parse_env(args.baseline_env)))
    for name, path, env in programs:
        shown = " ".join(f"{key}={value}" for key, value in env.items())
        print(f"{name}: {shown + ' ' if shown else ''}{path}")

    figures = {name: [] for name, _, _ in programs}
    try:
        require_tools("Xvfb")
        with XSession(args.leafsmith) as session:
            probe = StartProbe(args.probe, session)
            folders = {}
            for name, path, env in programs:
                folders[name] = os.path.join(session.root, name)
                os.makedirs(folders[name])
                one_start(session, probe, path, env, folders[name])  # warm-up, not counted
            for run in range(args.runs):
                for name, path, env in programs:
                    figures[name].append(one_start(session, probe, path, env, folders[name]))
                print(f"run {run + 1:>3}: " + "  ".join(
                    f"{name} {figures[name][-1]:7.1f} ms" for name, _, _ in programs),
                    flush=True)
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1

    print()
    print(f"{'program':<10} {'runs':>4} {'min ms':>9} {'median ms':>9} {'max ms':>9}")
    for name, _, _ in programs:
        print(summary(name, figures[name]))
    if args.baseline:
        ratio = statistics.median(figures["leafsmith"]) / statistics.median(figures["baseline"])
        print(f"median leafsmith / median baseline: {ratio:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
