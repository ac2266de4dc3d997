"""A screen reader's session on an X server of its own: Xvfb, the accessibility bus with assistive
technologies and the screen reader switched on, Orca with a private home and no speech server it
can reach or start (so it speaks nothing, and hangs on no audio device), and what it would have
said read line by line from its debug log.

Run inside a private session bus (dbus-run-session).
"""

import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from test_displays import display_range, free_looking
from x11_client import Keyboard  # noqa: F401 (the keys a test presses)

TIMEOUT = 10.0
# The utterance, then the voice it would be spoken in, if any.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:\{.*\})?\s*$")


def set_status(name, on):
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:" + name,
                    "variant:boolean:" + ("true" if on else "false")],
                   check=True, stdout=subprocess.DEVNULL)


def start_x_server():
    """Xvfb on a display number it picks itself, or one of VORN_TEST_DISPLAYS' range when that is
    set; returns (process, ":N")."""
    numbers = display_range()
    if not numbers:
        started = _start_xvfb([])
        if not started:
            raise RuntimeError("Xvfb did not start")
        return started
    first, last = numbers
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        for number in range(first, last + 1):
            # A server that finds its number taken after all exits, and the next is tried.
            started = free_looking(number) and _start_xvfb([":%d" % number])
            if started:
                return started
        time.sleep(0.1)
    raise RuntimeError("no display of VORN_TEST_DISPLAYS became free for Xvfb")


def _start_xvfb(display):
    """Xvfb with these first arguments, once it accepts clients: (process, ":N"), or None."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb"] + display + ["-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                                    "-nolisten", "tcp"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as reader:
        number = reader.readline().strip()
    if not number:
        server.kill()
        server.wait()
        return None
    return server, ":" + number


class Orca:
    """Orca with silent speech; `said` collects its utterances, in order, from its debug log (a
    terminal, so that the log is written line by line)."""

    SETTINGS = """{"general": {"enableSpeech": true, "enableBraille": false, "enableSound": false,
 "keyboardLayout": 1, "orcaModifierKeys": ["Insert", "KP_Insert"],
 "activeProfile": ["Default", "default"], "startingProfile": ["Default", "default"]},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "keybindings": {}, "pronunciations": {}}"""

    def __init__(self, display):
        self.home = tempfile.mkdtemp(prefix="vorn-orca-")
        folder = os.path.join(self.home, ".local", "share", "orca")
        os.makedirs(folder)
        with open(os.path.join(folder, "user-settings.conf"), "w") as out:
            out.write(self.SETTINGS)
        # Orca refuses to start beside another Orca of the user's, which it finds with pgrep: test
        # runs sharing a machine each have their own, in sessions of their own, so its pgrep finds none.
        tools = os.path.join(self.home, "bin")
        os.makedirs(tools)
        with open(os.path.join(tools, "pgrep"), "w") as out:
            out.write("#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(tools, "pgrep"), 0o755)
        self.env = dict(os.environ, DISPLAY=display, HOME=self.home, XDG_CONFIG_HOME=self.home + "/.config",
                        XDG_DATA_HOME=self.home + "/.local/share", XDG_RUNTIME_DIR=self.home,
                        LC_ALL="C.UTF-8", GTK_A11Y="atspi", NO_AT_BRIDGE="0",
                        SPEECHD_ADDRESS="unix_socket:" + self.home + "/no-speech", SPEECHD_CMD="/bin/false")
        self.said = []
        self.log = []
        self.lock = threading.Condition()
        # Held open here too: a terminal whose last writer is gone reads as ended.
        self.master, self.slave = os.openpty()
        self.process = subprocess.Popen(["orca", "--debug-file=" + os.ttyname(self.slave)],
                                        env=dict(self.env, PATH=tools + os.pathsep + self.env.get("PATH", "")), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.wait_log("the reader up", lambda line: "ORCA: Starting ATSPI registry" in line, 30)

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            with self.lock:
                for raw in lines:
                    line = raw.decode("utf-8", "replace").rstrip("\r")
                    self.log.append(line)
                    found = SPEECH.search(line)
                    if found:
                        self.said.append((time.monotonic(), found.group(1)))
                self.lock.notify_all()

    def wait_log(self, what, match, timeout=TIMEOUT, start=0):
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                for line in self.log[start:]:
                    if match(line):
                        return line
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    raise AssertionError("timed out waiting for " + what)
                self.lock.wait(left)

    def mark(self):
        with self.lock:
            return len(self.said), len(self.log)

    def speech_since(self, mark):
        with self.lock:
            return [text for _, text in self.said[mark[0]:]]

    def wait_speech(self, mark, match, timeout=TIMEOUT):
        """Waits until what was said since mark satisfies match(list of utterances); returns it."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                said = [text for _, text in self.said[mark[0]:]]
                if match(said):
                    return said
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    return None
                self.lock.wait(left)

    def settle(self, mark, quiet=0.4, timeout=TIMEOUT):
        """What was said since mark once the reader has been quiet for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                last = self.said[-1][0] if len(self.said) > mark[0] else None
                now = time.monotonic()
                if last is not None and now - last >= quiet or now > deadline:
                    return [text for _, text in self.said[mark[0]:]]
                self.lock.wait(quiet / 4)

    def count_log(self, needle, mark):
        with self.lock:
            return sum(needle in line for line in self.log[mark[1]:])

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.slave)
        self.reader.join(TIMEOUT)
        os.close(self.master)
        shutil.rmtree(self.home, ignore_errors=True)
