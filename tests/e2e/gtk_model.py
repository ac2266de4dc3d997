#!/usr/bin/python3
"""The demo's window rebuilt from GTK 3's own controls, in the same places and tab order: what a
screen reader says of it is the model for what it must say of ours."""

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


LEVELS = [0, 80, 128, 160, 192, 216, 240, 255]


def swatch_grid():
    """GTK's grid of swatches: 8 rows of 64, red and green along a row, blue down the rows, each
    named as the picker names its cells; the one chosen (Enter or Space) says so in its description,
    as the picker's does."""
    grid = Gtk.FlowBox(homogeneous=True, column_spacing=0, row_spacing=0,
                       min_children_per_line=64, max_children_per_line=64,
                       selection_mode=Gtk.SelectionMode.NONE, activate_on_single_click=False)
    for blue in LEVELS:
        for green in LEVELS:
            for red in LEVELS:
                area = Gtk.DrawingArea()
                area.set_size_request(10, 10)
                cell = Gtk.FlowBoxChild()
                cell.add(area)
                cell.get_accessible().set_name("red %d, green %d, blue %d, #%02X%02X%02X"
                                               % (red, green, blue, red, green, blue))
                grid.add(cell)
    chosen = []

    def choose(grid, cell):
        # The choice is the picker's, not the grid's selection, which would follow the cursor.
        for old in chosen:
            old.get_accessible().set_description("")
        chosen[:] = [cell]
        cell.get_accessible().set_description("the selected color")

    grid.connect("child-activated", choose)
    return grid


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
    swatches = swatch_grid()
    fixed.put(swatches, 8, 8)
    # The demo's tab order: the button first, then the four fields, the check boxes, the picker.
    fixed.set_focus_chain([button] + entries + checks + [swatches])
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    button.grab_focus()
    Gtk.main()


if __name__ == "__main__":
    main()
