# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

"""A throw-away X session for driving Leafsmith as a person would.

Starts Xvfb on a free display, runs the program there with a fresh home,
and wraps the few xdotool and ImageMagick calls the end-to-end runs need.
Python standard library only, so the tests run wherever Xvfb and xdotool do.
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


class Skip(Exception):
    """The machine cannot run an X session; the reason is printed."""


class Failure(Exception):
    """The program did not do what a user would see it do."""


def require_tools(*names):
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        raise Skip("not installed: " + ", ".join(missing))


def wait_until(condition, timeout, failure, check=None):
    """Polls `condition` until it returns something true, and returns that.
    `failure` is a callable giving the message when `timeout` seconds pass
    first; `check` runs before every look (it raises when waiting is
    pointless, as when the program has ended)."""
    deadline = time.monotonic() + timeout
    while True:
        if check is not None:
            check()
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(failure())
        time.sleep(0.02)


class XSession:
    """Xvfb, a temporary home and the program under test.

    Use as a context manager: everything started is stopped on exit,
    whatever happened inside.
    """

    def __init__(self, program, artifacts=None, width=1280, height=1024):
        self.program = os.path.abspath(program)
        self.artifacts = artifacts
        self.screen = f"{width}x{height}x24"
        self.xvfb = None
        self.app = None
        self.display = None
        self.tmp = None
        self.env = None
        self.shot_count = 0
        self.helpers = []  # other X clients started for the run

    def __enter__(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="leafsmith-e2e-")
        self.root = self.tmp.name
        try:
            self._start_xvfb()
            self._make_environment()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in (*self.helpers, self.app, self.xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.tmp is not None:
            self.tmp.cleanup()
        return False

    # --- start-up ---------------------------------------------------------

    def _start_xvfb(self):
        # -displayfd: Xvfb picks a free display itself and writes its number
        # once it accepts connections, so there is no race over lock files
        # and no polling for the socket.
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                 "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(self.root, "xvfb.log"), "wb"))
        except OSError as error:
            os.close(read_end)
            os.close(write_end)
            raise Skip(f"Xvfb cannot start: {error}")
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([pipe], [], [], left)[0]:
                    break
                chunk = os.read(pipe.fileno(), 16)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            with open(os.path.join(self.root, "xvfb.log"), "rb") as log:
                reason = log.read().decode(errors="replace").strip().splitlines()[-3:]
            raise Skip("Xvfb cannot start: " + (" / ".join(reason) or "no display number"))
        self.display = ":" + number.strip().decode()

    def _make_environment(self):
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        # No desktop either: Qt's own file dialog, never a desktop's.
        env = {key: value for key, value in os.environ.items()
               if key not in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                              "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
                              "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                              "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID")}
        env.update({
            "DISPLAY": self.display,
            # scripts/test runs everything offscreen; this test needs the X
            # server it just started.
            "QT_QPA_PLATFORM": "xcb",
            # The tests' small Russian dictionary unless one is named: the real
            # one keeps the program busy for seconds after it shows under the
            # sanitizers, and xdotool's typing then loses keys (a file name
            # typed with its hyphens gone).
            "LEAFSMITH_SPELLING_DICTIONARY": os.environ.get(
                "LEAFSMITH_SPELLING_DICTIONARY",
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spelling",
                             "data", "ru_test_utf8")),
            # An English desktop: Qt's own texts must still come out Russian.
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": runtime,
        })
        self.env = env
        self._add_russian_layout()

    def _add_russian_layout(self):
        # With only the US layout, xdotool types a Cyrillic letter by binding
        # a spare key for a moment; the program may read that key after it
        # is unbound and get another letter or none. With the Russian layout
        # as a second group every letter has a key of its own.
        if shutil.which("setxkbmap") is None:
            return
        subprocess.run(["setxkbmap", "-layout", "us,ru"], env=self.env,
                       capture_output=True, timeout=10)

    def start_program(self, title, timeout=15):
        """Starts the program and returns its visible window titled `title`."""
        self.app = subprocess.Popen(
            [self.program], env=self.env, cwd=self.root,
            stdout=open(os.path.join(self.root, "program.log"), "wb"),
            stderr=subprocess.STDOUT)
        return self.wait_for_window(title, timeout=timeout)

    def program_log(self):
        try:
            with open(os.path.join(self.root, "program.log"), "rb") as log:
                return log.read().decode(errors="replace")
        except OSError:
            return ""

    # --- xdotool ----------------------------------------------------------

    def xdotool(self, *args, timeout=10):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env,
                                capture_output=True, timeout=timeout)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: "
                          f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode()

    def visible_windows(self, title):
        """Ids of the mapped windows whose name is exactly `title`."""
        result = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
            env=self.env, capture_output=True, timeout=10)
        return [int(line) for line in result.stdout.split()]

    def wait_for_window(self, title, exclude=(), timeout=10):
        """Waits for a mapped window named `title` that is not in `exclude`."""
        found = wait_until(
            lambda: [w for w in self.visible_windows(title) if w not in exclude], timeout,
            lambda: f'no window "{title}" appeared within {timeout} s', self.check_program_alive)
        return found[-1]

    def wait_until_gone(self, window, title, timeout=10):
        wait_until(lambda: window not in self.visible_windows(title), timeout,
                   lambda: f'window "{title}" did not close within {timeout} s',
                   self.check_program_alive)

    def check_program_alive(self):
        if self.app is not None and self.app.poll() is not None:
            raise Failure(f"the program ended with code {self.app.returncode}:\n"
                          + self.program_log())

    def click(self, window, x, y):
        """A left click at client coordinates of `window`: with no window
        manager there is no frame, so the client area starts at the window's
        origin, and the click itself gives the keyboard focus."""
        self.xdotool("mousemove", "--sync", "--window", window, x, y, "click", "1")

    def type_text(self, text):
        # One line at a time, Return between them, so that a line break is a
        # key press the memo handles like a person's Enter.
        lines = text.split("\n")
        for index, line in enumerate(lines):
            if line:
                self.xdotool("type", "--delay", "15", line)
            if index + 1 < len(lines):
                self.xdotool("key", "Return")

    def paste_text(self, text):
        """Puts `text` in place of the focused field's as one paste from
        another X client. For a path in a file dialog: typed, its letters
        race the dialog's completer, and on a busy machine keys were lost."""
        path = os.path.join(self.root, f"paste-{len(self.helpers)}.txt")
        with open(path, "w", encoding="utf-8") as text_file:
            text_file.write(text)
        self.offer_selection(path, "clipboard")
        self.key("ctrl+a", "ctrl+v")

    def key(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)

    def settle(self, quiet=0.1, timeout=30):
        """Lets the program handle what was sent: a round trip through the
        X server, so the program has been sent every event, then a wait until
        the program is idle (see wait_until_idle): it has handled them, and
        what they started, and gone back to waiting for the next one."""
        self.xdotool("getmouselocation")
        self.wait_until_idle(quiet=quiet, timeout=timeout)

    # --- the program's activity -------------------------------------------

    def _stat(self):
        """The program's main (GUI) thread's state letter, and the CPU time
        of all its threads, user and system, in clock ticks."""
        self.check_program_alive()
        with open(f"/proc/{self.app.pid}/stat", "rb") as stat:
            # The command name may hold spaces; the fields after it do not.
            fields = stat.read().rsplit(b")", 1)[1].split()
        return fields[0].decode(), int(fields[11]) + int(fields[12])

    def cpu_ticks(self):
        return self._stat()[1]

    def wait_until_idle(self, quiet=0.1, timeout=30, busy_from=None):
        """Waits until the program has been idle for `quiet` seconds: its GUI
        thread asleep at every look (waiting for events, not running or
        waiting for a processor) and its CPU time not rising. With
        `busy_from` (an earlier cpu_ticks()), first waits until the CPU time
        has risen above it: work known to take CPU time has begun. Returns
        the CPU time then, in ticks."""
        deadline = time.monotonic() + timeout
        state, ticks = self._stat()
        while busy_from is not None and ticks <= busy_from:
            if time.monotonic() > deadline:
                raise Failure(f"the program did not start working within {timeout} s")
            time.sleep(0.01)
            state, ticks = self._stat()
        still_since = time.monotonic() if state == "S" else None
        while still_since is None or time.monotonic() - still_since < quiet:
            if time.monotonic() > deadline:
                raise Failure(f"the program did not go idle within {timeout} s")
            time.sleep(0.02)
            state, now = self._stat()
            if now != ticks or state != "S":
                ticks, still_since = now, None
            elif still_since is None:
                still_since = time.monotonic()
        return ticks

    # --- selections -------------------------------------------------------

    def read_selection(self, selection="clipboard", target=None, timeout=30):
        """The text another X client gets from the selection, or None when
        nobody owns it."""
        command = ["xclip", "-o", "-selection", selection]
        if target is not None:
            command += ["-t", target]
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        if result.returncode != 0:
            return None
        return result.stdout.decode("utf-8", errors="replace")

    def wait_for_selection(self, expected, selection="clipboard", timeout=10, crlf_as_lf=False):
        """Waits until the selection holds `expected` (with `crlf_as_lf`, a
        CR LF in the selection counts as LF); a mismatch at the deadline
        fails with both texts."""
        last = [None]

        def holds_expected():
            got = self.read_selection(selection)
            if got is not None and crlf_as_lf:
                got = got.replace("\r\n", "\n")
            last[0] = got
            return got == expected

        def mismatch():
            got = last[0]
            shown = got if got is None or len(got) < 400 else got[:400] + "..."
            return f"the {selection} selection holds {shown!r},\nexpected {expected[:400]!r}"

        wait_until(holds_expected, timeout, mismatch)

    def offer_selection(self, path, selection="clipboard"):
        """Another X client (xclip) owns the selection with the text of
        `path`; returns it once it does. It ends when another client takes
        the selection, or on terminate()."""
        # -verbose keeps xclip in the foreground and says when it owns the
        # selection.
        log_path = os.path.join(self.root, f"xclip-{len(self.helpers)}.log")
        with open(log_path, "wb") as log:
            offer = subprocess.Popen(["xclip", "-verbose", "-selection", selection, "-i", path],
                                     env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.helpers.append(offer)

        def owns():
            with open(log_path, "rb") as log:
                if b"Waiting for selection requests" in log.read():
                    return True
            if offer.poll() is not None:
                raise Failure(f"xclip could not own the {selection} selection")
            return False

        wait_until(owns, 10, lambda: f"xclip did not own the {selection} selection within 10 s")
        return offer

    # --- screenshots ------------------------------------------------------

    def screenshot(self, name, window="root"):
        """Saves a picture of the screen (or of one window) when there is a
        place for it and ImageMagick is installed; never fails the test."""
        if self.artifacts is None or shutil.which("import") is None:
            return None
        os.makedirs(self.artifacts, exist_ok=True)
        self.shot_count += 1
        path = os.path.join(self.artifacts, f"{self.shot_count:02d}-{name}.png")
        subprocess.run(["import", "-window", str(window), path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=15)
        return path


def run_scenario(argv, usage, scenario, tools=("Xvfb", "xdotool")):
    """The command line of an end-to-end run: LEAFSMITH ARTIFACT_DIR.

    Starts a session and hands `scenario` the session and an empty folder for
    books. Returns the exit code: 0 passed, 1 failed (with a screenshot and the
    program's log kept in ARTIFACT_DIR), SKIP when the tools are missing.
    """
    if len(argv) != 3:
        print(usage, file=sys.stderr)
        return 2
    program, artifacts = argv[1], argv[2]
    shutil.rmtree(artifacts, ignore_errors=True)
    started = time.monotonic()
    try:
        require_tools(*tools)
        with XSession(program, artifacts=artifacts) as session:
            folder = os.path.join(session.root, "books")
            os.makedirs(folder)
            try:
                scenario(session, folder)
            except Failure:
                session.screenshot("failure")
                print(session.program_log(), file=sys.stderr)
                raise
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        print(f"screenshots: {artifacts}", file=sys.stderr)
        return 1
    # Screenshots are kept for a failure only.
    shutil.rmtree(artifacts, ignore_errors=True)
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0
