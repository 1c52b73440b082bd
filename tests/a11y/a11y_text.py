#!/usr/bin/python3
"""Waits for a text of the program to be heard over AT-SPI, as a screen reader hears it.

  a11y_text.py APP_PID readout [NOT_THIS]   the readout next to the pointer: its text,
                                            once shown (and, where given, once not NOT_THIS)
  a11y_text.py APP_PID text NAME            the text of the text view named NAME, once shown

Prints the text; fails where none comes within the deadline.
"""
import sys
import time

import pyatspi

from a11y_tree import application

DEADLINE = 60  # seconds; a generous bound, not a pace


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def readout(app, not_this):
    for node in walk(app):
        if node.getRoleName() == "label" and node.name.startswith("точка ") and showing(node):
            if node.name != not_this:
                return node.name
    return None


def text_of(app, name):
    for node in walk(app):
        if node.name == name and node.getRoleName() in ("text", "paragraph", "document text") and showing(node):
            t = node.queryText()
            return t.getText(0, t.characterCount)
    return None


def main():
    pid, what = int(sys.argv[1]), sys.argv[2]
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        app = application(pid)
        try:
            found = None
            if app is not None:
                found = readout(app, sys.argv[3] if len(sys.argv) > 3 else None) if what == "readout" \
                    else text_of(app, sys.argv[3])
        except Exception:  # a node that went away while read
            found = None
        if found:
            print(found)
            return
        time.sleep(0.1)
    sys.exit(f"FAIL: no {what} heard within {DEADLINE} s")


if __name__ == "__main__":
    main()
