#!/usr/bin/python3
"""Prints what the accessibility tree (AT-SPI) tells of one window of a
running program: one line per object, "role<TAB>name<TAB>description<TAB>
text<TAB>states", with line ends in the text written as \\n. This is what a
screen reader can read.

    atspi_dump.py <application name> <window name>

Waits up to 15 seconds for the window; exits with 1 when it never comes."""
import sys
import time

import pyatspi


def find_window(app_name, window_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != app_name:
            continue
        for window in app:
            if window is not None and window.name == window_name:
                return window
    return None


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, -1)


def dump(node, out):
    states = node.getState().getStates()
    flags = ",".join(s for s, on in (("checked", pyatspi.STATE_CHECKED in states),
                                     ("showing", pyatspi.STATE_SHOWING in states)) if on)
    fields = [node.getRoleName(), node.name or "", node.description or "", text_of(node), flags]
    out.write("\t".join(f.replace("\r", "").replace("\n", "\\n").replace("\t", " ") for f in fields) + "\n")
    for child in node:
        if child is not None:
            dump(child, out)


def main():
    app_name, window_name = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 15
    window = find_window(app_name, window_name)
    while window is None and time.monotonic() < deadline:
        time.sleep(0.3)
        window = find_window(app_name, window_name)
    if window is None:
        sys.stderr.write("no window %r of %r in the accessibility tree\n" % (window_name, app_name))
        return 1
    dump(window, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
