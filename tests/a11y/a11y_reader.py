#!/usr/bin/python3
"""Answers questions about the program's accessibility tree, as a screen reader reads it.

One process per test, started once the test's accessibility bus is up: a
question is a line on stdin, fields separated by tabs, the first a tag and
the second the process id of the program; the answer is one line on stdout,
the tag first. Only roles are kept between questions (names, states and
children are asked anew), and the node last found for a role and name is
asked first: a program busy for seconds per event (a text of millions of
characters laid out anew) then answers a question in a few calls, not in
one per node of its tree.

  TAG PID find ROLE NAME   the showing node of that role and name (names
                           compared without their outer blanks):
                           "ok X Y W H SX SY STATES", X Y its place in its
                           window's client area, SX SY on the screen, STATES
                           a comma list (enabled, focused, active, ...);
                           "none" when there is none
  TAG PID windows          the showing top-level windows: "ok" and one
                           "ROLE:NAME:STATES" field each
  TAG PID value ROLE NAME  the text of that showing node (ROLE "text view":
                           any role of a text): "ok TEXT", lines joined by
                           a literal \\n
  TAG PID readout [NOT]    the readout next to the pointer, when shown (and
                           other than NOT): "ok TEXT"
"""
import sys

import pyatspi
from gi.repository import Atspi

STATES = {
    "enabled": pyatspi.STATE_ENABLED,
    "focused": pyatspi.STATE_FOCUSED,
    "active": pyatspi.STATE_ACTIVE,
    "checked": pyatspi.STATE_CHECKED,
    "modal": pyatspi.STATE_MODAL,
}
TEXT_ROLES = ("text", "entry", "paragraph", "document text")

apps = {}
found = {}


def application(pid):
    app = apps.get(pid)
    if app is not None:
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:  # gone: looked for again
            pass
    for candidate in pyatspi.Registry.getDesktop(0):
        try:
            if candidate is not None and candidate.get_process_id() == pid:
                candidate.set_cache_mask(Atspi.Cache.ROLE | Atspi.Cache.INTERFACES)
                apps[pid] = candidate
                return candidate
        except Exception:
            continue
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def states(node):
    state = node.getState()
    return ",".join(name for name, s in STATES.items() if state.contains(s)) or "-"


def named(app, role, name):
    def fits(node):
        return node.name.strip() == name and (
            node.getRoleName() == role or role == "text view" and node.getRoleName() in TEXT_ROLES)

    key = (id(app), role, name)
    node = found.pop(key, None)
    try:
        # Qt says showing only where the window and every parent are shown.
        if node is not None and fits(node) and showing(node):
            found[key] = node
            return node
    except Exception:  # gone: looked for anew
        pass

    # Hidden subtrees (a closed menu, the panels before "запустить") are
    # passed over whole.
    def look(node):
        if not showing(node):
            return None
        if fits(node):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                hit = look(child)
                if hit is not None:
                    return hit
        return None

    for i in range(app.childCount):
        top = app.getChildAtIndex(i)
        if top is not None:
            node = look(top)
            if node is not None:
                found[key] = node
                return node
    return None


def answer(app, what, args):
    if what == "find":
        node = named(app, args[0], args[1])
        if node is None:
            return "none"
        component = node.queryComponent()
        w = component.getExtents(pyatspi.WINDOW_COORDS)
        d = component.getExtents(pyatspi.DESKTOP_COORDS)
        # (The size comes with the screen's extents: Qt gives the window's a
        # size of its own.)
        return f"ok {w.x} {w.y} {d.width} {d.height} {d.x} {d.y} {states(node)}"
    if what == "windows":
        tops = [app.getChildAtIndex(i) for i in range(app.childCount)]
        fields = [f"{t.getRoleName()}:{t.name}:{states(t)}" for t in tops if t is not None and showing(t)]
        return "\t".join(["ok"] + fields)
    if what == "value":
        node = named(app, args[0], args[1])
        if node is None:
            return "none"
        text = node.queryText()
        return "ok " + text.getText(0, text.characterCount).replace("\n", "\\n")
    if what == "readout":
        not_this = args[0] if args else None
        for node in walk(app):
            if node.getRoleName() == "label" and node.name.startswith("точка ") and showing(node):
                if node.name != not_this:
                    return "ok " + node.name
        return "none"
    return "error: no question " + what


def main():
    # libatspi gives up on a call after 800 ms and answers empty (a name of
    # "", no children): a program laying out a huge text takes longer. The
    # test's own deadline is the bound.
    Atspi.set_timeout(600000, 600000)
    for line in sys.stdin:
        fields = line.rstrip("\n").split("\t")
        tag = fields[0]
        try:
            app = application(int(fields[1]))
            if app is None:
                reply = "none"
            else:
                reply = answer(app, fields[2], fields[3:])
        except Exception as error:  # a node that went away while read
            reply = "none " + type(error).__name__
        print(f"{tag}\t{reply}", flush=True)


if __name__ == "__main__":
    main()
