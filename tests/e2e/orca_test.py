#!/usr/bin/python3
"""What a real screen reader (Orca) says of the demo, step by step, against what it says of the
same window built from GTK 3's controls.

    orca_test.py PROGRAM HOST_EXAMPLE

It starts a private session bus of its own, with a private home so that nothing the session
stores (the accessibility switches) reaches the user's settings.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

PROGRAM = HOST = None
QUIET = 0.5  # seconds without speech that end a step
STEP_TIMEOUT = 5.0

# (keys, words that must be said after them, the one state word said exactly once within 0.3 s):
# the same table holds for the GTK window, which is what each row's words were taken from.
STEPS = [
    ("Tab", ["4", "selected"], None),
    ("KP_Insert+KP_Enter", ["vornColorPicker"], None),  # read the title
    ("KP_Enter", ["border-width", "4", "selected"], None),  # where am I
    ("Tab", ["$ffffff", "selected"], None),
    ("Home", ["$"], None),
    ("End", [], None),
    ("shift+Left", ["f"], None),
    ("Tab", ["$000000"], None),
    ("Tab", ["10"], None),
    ("Tab", ["visible check box checked"], None),
    ("space", [], "not checked"),
    ("space", [], "checked"),
    ("Tab", ["enabled check box checked"], None),
    ("Tab", ["own palette check box not checked"], None),
    ("space", [], "checked"),  # every cell takes another colour: still one utterance, at once
    ("space", [], "not checked"),
] + [
    # The picker, a grid of swatches read cell by cell: one cell's name a key, never its row.
    ("Tab", ["#000000"], None),
    ("Right", ["#500000"], None),
    ("Down", ["#500050"], None),
    ("Left", ["#000050"], None),
    ("KP_Enter", ["list item", "#000050", "65 of 512"], None),  # where am I
]
# Choosing a cell: the chosen cell's description says so. GTK 3 sends that change without the
# new text, so Orca says nothing there: the model is held to it only where it is asked.
CHOICE = [
    ("Return", ["the selected color"], None),
    ("Right", ["#500050"], None),
    ("space", ["the selected color"], None),
    ("KP_Enter", ["#500050", "the selected color"], None),
]
# The host example: the picker is its first tab stop, then the button.
HOST_STEPS = [
    ("Right", ["#500000"], None),
    ("Down", ["#500050"], None),
    ("Return", ["the selected color"], None),
    ("ctrl+c", [], None),
    ("KP_Enter", ["list item", "#500050", "66 of 512", "the selected color"], None),  # where am I
    ("KP_Insert+KP_Enter", ["Picker host"], None),  # read the title
    ("Tab", ["Pick from screen push button"], None),
    ("shift+Tab", ["#500050", "the selected color"], None),
]


def in_private_session():
    """Runs this file again inside dbus-run-session with a private home; returns its status."""
    home = tempfile.mkdtemp(prefix="vorn-orca-session-")
    env = dict(os.environ, VORN_ORCA_SESSION="1", HOME=home, XDG_CONFIG_HOME=home + "/.config",
               XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache")
    try:
        return subprocess.call(["dbus-run-session", "--", sys.executable, "-W", "ignore::DeprecationWarning",
                                os.path.abspath(__file__)] + sys.argv[1:], env=env)
    finally:
        shutil.rmtree(home, ignore_errors=True)


class Reading:
    """One program under Orca: run(keys) presses and returns what was said and how soon."""

    def __init__(self, command, screen_reader, first, pointer=None):
        import orca_session
        self.session = orca_session
        self.server, self.display = orca_session.start_x_server()
        self.orca = self.keys = self.program = None
        try:
            orca_session.set_status("IsEnabled", True)
            orca_session.set_status("ScreenReaderEnabled", screen_reader)
            self.orca = orca_session.Orca(self.display)
            self.keys = orca_session.Keyboard(self.display)
        except BaseException:
            self.close()  # nothing of a failed start may outlive the test
            raise
        if pointer:  # without a window manager, keys go to the window under the pointer
            self.keys.move_pointer(*pointer)
        mark = self.orca.mark()
        self.program = subprocess.Popen(command, env=self.orca.env)
        # Started: the window's title and its focused control, once Orca is told of them.
        self.start = self.orca.wait_speech(mark, lambda said: any(first in s for s in said), 30) or []
        self.orca.settle(mark, QUIET, STEP_TIMEOUT)

    def run(self, keys, expected):
        """Presses keys, waits for what `expected(said)` accepts (or the step's time), then for quiet."""
        mark = self.orca.mark()
        pressed = time.monotonic()
        self.keys.press(keys)
        self.orca.wait_speech(mark, lambda said: expected([s.strip() for s in said]), STEP_TIMEOUT)
        said = self.orca.settle(mark, QUIET, STEP_TIMEOUT)
        with self.orca.lock:
            times = [t - pressed for t, _ in self.orca.said[mark[0]:]]
        return [s.strip() for s in said], times

    def close(self):
        if self.program:
            self.program.terminate()
            try:
                self.program.wait(10)
            except subprocess.TimeoutExpired:
                self.program.kill()
        if self.keys:
            self.keys.close()
        if self.orca:
            self.orca.stop()
        self.server.terminate()
        self.server.wait()


def words_said(test, said, words):
    text = " ".join(said)
    for word in words:
        test.assertIn(word, text, "said: %r" % said)


def expected_said(words, state):
    def accepted(said):
        text = " ".join(said)
        return all(word in text for word in words) and (not state or any(s.rstrip(".") == state for s in said))
    return accepted


def one_cell_said(test, said, words):
    """A row that names a cell hears that cell alone: a cell's name is the one with its #RRGGBB."""
    if any(word.startswith("#") for word in words):
        test.assertEqual(len([s for s in said if "#" in s]), 1, "said: %r" % said)


def state_said_once(test, said, times, word, in_time):
    # The state alone, as an utterance of its own ("checked" is in "not checked" too).
    hits = [(s, t) for s, t in zip(said, times) if s.rstrip(".") == word]
    test.assertEqual(len(hits), 1, "said: %r" % said)
    if in_time:  # 0.1: the key's own press and release
        test.assertLess(hits[0][1], 0.3 + 0.1, "late: %r" % list(zip(said, times)))


class TableTest:
    command = None
    screen_reader = True
    in_time = True  # the model is not held to our time
    first = "invalidate push button"  # what is focused at start
    pointer = None
    steps = STEPS + CHOICE

    @classmethod
    def setUpClass(cls):
        cls.started = time.monotonic()
        cls.reading = Reading(cls.command(), cls.screen_reader, cls.first, cls.pointer)

    @classmethod
    def tearDownClass(cls):
        cls.reading.close()
        print(" %s: %.1f s" % (cls.__name__, time.monotonic() - cls.started), file=sys.stderr)

    def test_the_table(self):
        self.assertTrue(any(self.first in s for s in self.reading.start), self.reading.start)
        for keys, words, state in self.steps:
            with self.subTest(keys=keys, words=words, state=state):
                said, times = self.reading.run(keys, expected_said(words, state))
                words_said(self, said, words)
                one_cell_said(self, said, words)
                if state:
                    state_said_once(self, said, times, state, self.in_time)


class GtkModel(TableTest, unittest.TestCase):
    """The model: GTK 3's own controls in the demo's places and tab order."""
    command = staticmethod(lambda: [sys.executable, "-W", "ignore", os.path.join(HERE, "gtk_model.py")])  # the system python3 with gi
    in_time = False
    steps = STEPS + [CHOICE[1], ("space", [], None), CHOICE[3]]


class DemoWithScreenReader(TableTest, unittest.TestCase):
    command = staticmethod(lambda: [PROGRAM])

    def test_the_title_comes_first(self):
        self.assertEqual(self.reading.start[0], "vornColorPicker frame.", self.reading.start)


class DemoWithKeyboardOption(TableTest, unittest.TestCase):
    command = staticmethod(lambda: [PROGRAM, "--keyboard"])
    screen_reader = False


class HostExample(TableTest, unittest.TestCase):
    command = staticmethod(lambda: [HOST])
    first = "#000000"  # the picker's first cell
    pointer = (300, 60)  # in the window, which lies in the screen's corner
    steps = HOST_STEPS

    def test_the_title_and_the_picker_come_first(self):
        start = self.reading.start
        self.assertEqual(start[0], "Picker host frame.", start)
        words_said(self, start, ["color picker", "table with 8 rows 64 columns", "#000000"])


if __name__ == "__main__":
    if os.environ.get("VORN_ORCA_SESSION") != "1":
        sys.exit(in_private_session())
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    HOST = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
