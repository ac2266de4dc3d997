#!/usr/bin/python3
"""The real program as a screen reader sees it.

Run inside a private session bus (dbus-run-session): the test turns assistive technologies on in
that session, starts an X server of its own and the program on it, and drives the program through
the accessibility bus with pyatspi, as a screen reader would.

    dbus-run-session -- accessibility_test.py PROGRAM
"""

import os
import random
import subprocess
import sys
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402
from test_displays import display_range, free_looking  # noqa: E402
from x11_client import Screen  # noqa: E402

PROGRAM = None
TIMEOUT = 10.0


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, condition, timeout=TIMEOUT):
    """Polls condition (events pumped meanwhile) until it returns something true."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


def name_of(accessible):
    """Its name, or None once the application behind it has gone (the registry may still list it)."""
    if accessible is None:
        return None
    try:
        return accessible.name
    except GLib.GError:
        return None


def start_x_server():
    """An Xvfb on a free display number of our range; returns (process, display)."""
    first, last = display_range((300, 399))
    for _ in range(200):
        number = random.randint(first, last)
        if not free_looking(number):
            time.sleep(0.05)  # other runs may hold the whole range for a moment
            continue
        display = ":%d" % number
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and server.poll() is None:
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                return server, display
            time.sleep(0.02)
        server.kill()
        server.wait()
    raise RuntimeError("no free X display")


def set_assistive_technologies(on):
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                    "variant:boolean:" + ("true" if on else "false")],
                   check=True, stdout=subprocess.DEVNULL)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find(node, role, name):
    for child in children(node):
        if child.getRoleName() == role and child.name == name:
            return child
    raise AssertionError("no %s named %r among %s" % (role, name,
                         [(c.getRoleName(), c.name) for c in children(node)]))


def action(node, name):
    act = node.queryAction()
    for i in range(act.nActions):
        if act.getName(i) == name:
            return lambda: act.doAction(i)
    raise AssertionError("%r has no action %r" % (node.name, name))


def center(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


class AccessibilityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server, cls.display = start_x_server()
        set_assistive_technologies(True)
        env = dict(os.environ, DISPLAY=cls.display, LC_ALL="C")
        cls.program = subprocess.Popen([PROGRAM], env=env)
        cls.screen = Screen(cls.display)
        name = os.path.basename(PROGRAM)
        desktop = pyatspi.Registry.getDesktop(0)
        cls.app = wait_for("the application on the desktop",
                           lambda: next((a for a in children(desktop) if a is not None and a.name == name), None))
        cls.window = wait_for("its window", lambda: cls.app.childCount and cls.app.getChildAtIndex(0))
        cls.events = []

        def listener(event):
            try:
                source = event.source.name if event.source else None
            except GLib.Error:  # a source that went away meanwhile
                source = None
            cls.events.append((event.type, source, event.detail1))

        cls.listener = listener
        pyatspi.Registry.registerEventListener(cls.listener, "object:state-changed", "object:children-changed",
                                               "object:selection-changed")

    @classmethod
    def tearDownClass(cls):
        pyatspi.Registry.deregisterEventListener(cls.listener, "object:state-changed", "object:children-changed",
                                                 "object:selection-changed")
        cls.program.terminate()
        try:
            cls.program.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            cls.program.kill()
        cls.screen.close()
        cls.server.terminate()
        cls.server.wait()

    def setUp(self):
        self.started = time.monotonic()

    def tearDown(self):
        print(" %.2f s" % (time.monotonic() - self.started), file=sys.stderr)

    def control(self, role, name):
        return find(self.window, role, name)

    def test_1_roles_names_and_states(self):
        self.assertEqual(self.window.getRoleName(), "frame")
        self.assertEqual(self.window.name, "vornColorPicker")
        # role, name, states it has, states it lacks
        table = [
            ("label", "border-width", {"showing"}, set()),
            ("label", "color", {"showing"}, set()),
            ("entry", "border-width", {"editable", "focusable", "single line"}, set()),
            ("entry", "border-light", {"editable", "focusable"}, set()),
            ("entry", "border-dark", {"editable", "focusable"}, set()),
            ("entry", "color-square-size", {"editable", "focusable"}, set()),
            ("check box", "visible", {"checked", "focusable", "enabled"}, set()),
            ("check box", "enabled", {"checked", "focusable"}, set()),
            ("check box", "own palette", {"focusable"}, {"checked"}),
            ("push button", "invalidate", {"focusable", "focused", "enabled"}, set()),
            ("toggle button", "horizontal", {"pressed"}, {"focusable"}),
            ("toggle button", "vertical", set(), {"pressed"}),
            ("toggle button", "8 color", set(), {"pressed"}),
            ("toggle button", "64 color", set(), {"pressed"}),
            ("toggle button", "512 color", {"pressed"}, set()),
            ("image", "color", {"showing", "visible"}, set()),
            ("table", "color picker", {"showing", "enabled"}, {"focusable"}),
        ]
        for role, name, present, absent in table:
            with self.subTest(role=role, name=name):
                node = self.control(role, name)
                self.assertLessEqual(present, states(node))
                self.assertFalse(absent & states(node))
        self.assertEqual(self.control("image", "color").description, "red 128, green 128, blue 128, #808080")

    def test_2_entry_text(self):
        entry = self.control("entry", "border-light")
        text = entry.queryText()
        self.assertEqual(text.getText(0, -1), "$ffffff")
        self.assertEqual(text.characterCount, 7)
        self.assertEqual(self.control("entry", "color-square-size").queryText().getText(0, -1), "10")

    def test_3_cells_in_row_order(self):
        picker = self.control("table", "color picker")
        self.assertEqual(picker.childCount, 512)
        grid = picker.queryTable()
        self.assertEqual((grid.nRows, grid.nColumns), (8, 64))
        self.assertEqual(picker.getChildAtIndex(0).name, "red 0, green 0, blue 0, #000000")
        self.assertEqual(picker.getChildAtIndex(1).name, "red 80, green 0, blue 0, #500000")
        self.assertEqual(grid.getAccessibleAt(7, 63).name, "red 255, green 255, blue 255, #FFFFFF")
        cell = picker.getChildAtIndex(1 + 2 * 8 + 7 * 64)
        self.assertEqual(cell.name, "red 80, green 128, blue 255, #5080FF")
        self.assertEqual(cell.getRoleName(), "list item")  # a swatch of a grid, read cell by cell
        # What a reader asks of the grid, at a cell and at places outside it.
        index = 1 + 2 * 8 + 7 * 64
        self.assertEqual(grid.getIndexAt(7, 17), index)
        self.assertEqual((grid.getRowAtIndex(index), grid.getColumnAtIndex(index)), (7, 17))
        self.assertEqual((grid.getRowExtentAt(7, 17), grid.getColumnExtentAt(7, 17)), (1, 1))
        self.assertEqual(grid.getRowColumnExtentsAtIndex(index)[:5], (True, 7, 17, 1, 1))
        for row, column in [(8, 0), (0, 64), (-1, 0)]:
            self.assertEqual(grid.getIndexAt(row, column), -1)
            self.assertEqual(grid.getRowExtentAt(row, column), 0)
        self.assertEqual(grid.getRowAtIndex(512), -1)
        place = cell.queryTableCell()
        self.assertEqual((place.position, place.rowSpan, place.columnSpan), ((True, 7, 17), 1, 1))
        self.assertEqual(tuple(place.getRowColumnSpan())[-4:], (7, 17, 1, 1))
        self.assertEqual(place.table, picker)

    def test_4_select_sets_the_swatch(self):
        picker = self.control("table", "color picker")
        swatch = self.control("image", "color")
        x, y = center(swatch)
        for index, rgb in [(1 + 2 * 8 + 7 * 64, 0x5080FF), (7, 0xFF0000), (8 * 8 * 3 + 8 * 5, 0x00D8A0)]:
            with self.subTest(index=index):
                self.assertTrue(action(picker.getChildAtIndex(index), "select")())
                wait_for("the swatch in #%06X" % rgb, lambda: self.screen.pixel(x, y) == rgb)
                self.assertTrue(swatch.description.endswith("#%06X" % rgb))
                # The chosen cell, and it alone, is selected, and says so.
                cell = picker.getChildAtIndex(index)
                wait_for("the cell selected", lambda: "selected" in states(cell))
                self.assertEqual(cell.description, "the selected color")
                choice = picker.querySelection()
                self.assertEqual((choice.nSelectedChildren, choice.getSelectedChild(0)), (1, cell))
                self.assertTrue(choice.isChildSelected(index))
                self.assertFalse(choice.isChildSelected(index + 1))
                wait_for("a selection-changed event",
                         lambda: any(e[0] == "object:selection-changed" for e in self.events))
        # Choosing through the picker's Selection is the cell's own select.
        self.assertTrue(picker.querySelection().selectChild(7))
        wait_for("the swatch in red again", lambda: self.screen.pixel(x, y) == 0xFF0000)
        self.assertFalse(picker.querySelection().selectChild(512))

    def test_5_depth_change_replaces_the_cells(self):
        picker = self.control("table", "color picker")
        del self.events[:]
        self.assertTrue(action(self.control("toggle button", "8 color"), "click")())
        wait_for("eight cells", lambda: picker.childCount == 8)
        wait_for("children-changed events", lambda: any(e[0].startswith("object:children-changed:remove")
                                                        for e in self.events))
        self.assertIn("pressed", states(self.control("toggle button", "8 color")))
        self.assertTrue(action(self.control("toggle button", "512 color"), "click")())
        wait_for("512 cells", lambda: picker.childCount == 512)

    def test_6_hidden_picker_refuses_select(self):
        picker = self.control("table", "color picker")
        swatch = self.control("image", "color")
        x, y = center(swatch)
        self.assertTrue(action(picker.getChildAtIndex(7), "select")())
        wait_for("the swatch in red", lambda: self.screen.pixel(x, y) == 0xFF0000)
        del self.events[:]
        self.assertTrue(action(self.control("check box", "visible"), "click")())
        wait_for("the picker hidden", lambda: "showing" not in states(picker))
        self.assertNotIn("checked", states(self.control("check box", "visible")))
        wait_for("a showing event", lambda: ("object:state-changed:showing", "color picker", 0) in self.events)
        self.assertFalse(action(picker.getChildAtIndex(0), "select")())
        time.sleep(0.2)
        self.assertEqual(self.screen.pixel(x, y), 0xFF0000)
        self.assertTrue(action(self.control("check box", "visible"), "click")())
        wait_for("the picker shown", lambda: "showing" in states(picker))
        self.assertTrue(action(picker.getChildAtIndex(0), "select")())
        wait_for("the swatch in black", lambda: self.screen.pixel(x, y) == 0x000000)

    def test_7_focus_follows_grab_focus(self):
        entry = self.control("entry", "border-dark")
        del self.events[:]
        self.assertTrue(entry.queryComponent().grabFocus())
        wait_for("the entry focused", lambda: "focused" in states(entry))
        self.assertNotIn("focused", states(self.control("push button", "invalidate")))
        wait_for("a focused event", lambda: ("object:state-changed:focused", "border-dark", 1) in self.events)

    def test_8_turned_off_while_running(self):
        set_assistive_technologies(False)
        desktop = pyatspi.Registry.getDesktop(0)
        name = os.path.basename(PROGRAM)
        wait_for("the application gone", lambda: all(name_of(a) != name for a in children(desktop)))
        set_assistive_technologies(True)
        type(self).app = wait_for("the application back", lambda: next(
            (a for a in children(desktop) if name_of(a) == name), None))
        type(self).window = wait_for("its window", lambda: self.app.childCount and self.app.getChildAtIndex(0))
        self.assertEqual(self.window.name, "vornColorPicker")

    def test_9_switch_is_not_taken_from_others(self):
        # Any client of the session may broadcast on the service's path; only the service's word counts.
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        off = {"IsEnabled": GLib.Variant("b", False), "ScreenReaderEnabled": GLib.Variant("b", False)}
        session.emit_signal(None, "/org/a11y/bus", "org.freedesktop.DBus.Properties", "PropertiesChanged",
                            GLib.Variant("(sa{sv}as)", ("org.a11y.Status", off, [])))
        session.flush_sync(None)
        desktop = pyatspi.Registry.getDesktop(0)
        name = os.path.basename(PROGRAM)
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:  # nothing to await: the application must merely stay
            pump()
            self.assertTrue(any(name_of(a) == name for a in children(desktop)), "switched off by a stranger")
            time.sleep(0.05)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
