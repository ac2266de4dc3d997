"""The display numbers end-to-end tests may give their X servers: VORN_TEST_DISPLAYS ("300-309")
shares a machine out between several test runs."""

import os


def display_range(default=None):
    """(first, last) from VORN_TEST_DISPLAYS, or `default` when it is not set."""
    given = os.environ.get("VORN_TEST_DISPLAYS", "")
    if not given:
        return default
    first, _, last = given.partition("-")
    try:
        first, last = int(first), int(last or first)
    except ValueError:
        first, last = -1, -1
    if first < 0 or last < first:
        raise RuntimeError("VORN_TEST_DISPLAYS is not a range such as 300-309: " + given)
    return first, last


def free_looking(number):
    """Whether no server seems to hold the display: neither its socket nor its lock is there."""
    return not (os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number))
