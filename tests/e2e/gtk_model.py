#!/usr/bin/python3
"""The demo's window rebuilt from GTK 3's own controls, in the same places and tab order: what a
screen reader says of it is the model for what it must say of ours."""

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main():
    window = Gtk.Window(title="vornColorPicker")
    window.set_default_size(700, 725)
    fixed = Gtk.Fixed()
    window.add(fixed)
    button = Gtk.Button(label="invalidate")
    fixed.put(button, 392, 464)
    entries = []
    for name, text, x, y, ly in [("border-width", "4", 392, 216, 224), ("border-light", "$ffffff", 392, 256, 264),
                                 ("border-dark", "$000000", 392, 288, 296),
                                 ("color-square-size", "10", 392, 328, 336)]:
        entry = Gtk.Entry(text=text, width_chars=10)
        label = Gtk.Label(label=name)
        label.set_mnemonic_widget(entry)
        fixed.put(label, 312 if name != "color-square-size" else 260, ly)
        fixed.put(entry, x, y)
        entries.append(entry)
    checks = []
    for caption, on, y in [("visible", True, 368), ("enabled", True, 400), ("own palette", False, 432)]:
        check = Gtk.CheckButton(label=caption)
        check.set_active(on)
        fixed.put(check, 392, y)
        checks.append(check)
    # The demo's tab order: the button first, then the four fields, then the check boxes.
    fixed.set_focus_chain([button] + entries + checks)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    button.grab_focus()
    Gtk.main()


if __name__ == "__main__":
    main()
