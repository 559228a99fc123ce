#!/usr/bin/python3
"""Reads a running horavel's windows over the accessibility bus, as a screen reader does, and
says what a user would miss: a control reached by Tab or a button with no name that says
anything, and a grid column header that names a column the grid does not show.

    atspi_tree.py [--dump]      (exit status 1 when anything is missing)
"""
import sys
import time

import pyatspi

FOCUSABLE = pyatspi.STATE_FOCUSABLE
BUTTONS = {"push button", "toggle button", "check box", "radio button"}


def find_application(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def says_something(text):
    return any(ch.isalnum() for ch in (text or ""))


def spoken_name(node):
    """The caption the node is labelled by, where it has one (a combo box's own name is its
    current value), else its own name."""
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                label = relation.getTarget(i)
                if label is not None and says_something(label.name):
                    return label.name
    return node.name


def walk(node, depth, report, dump):
    try:
        role = node.getRoleName()
        name = spoken_name(node)
        states = node.getState()
    except Exception:  # a node gone while reading
        return
    if dump:
        print("%s%s \"%s\"%s" % ("  " * depth, role, name,
                                   " focusable" if states.contains(FOCUSABLE) else ""))
    if role == "table":
        table = node.queryTable()
        headers = []
        for column in range(table.nColumns):
            header = table.getColumnHeader(column)
            headers.append(header.name if header is not None else "")
        report["tables"].append((name, headers))
        if not says_something(name):
            report["missing"].append("table has no name")
        for caption in headers:
            if caption.endswith(" Hidden"):
                report["missing"].append("table \"%s\" announces \"%s\"" % (name, caption))
        return  # the cells are the grid's rows, read through the table
    if role == "combo box":
        # Its drop-down list is a part of it, read through it.
        report["reachable"] += 1
        if not says_something(name):
            report["missing"].append("combo box reads as \"%s\"" % name)
        return
    reachable = states.contains(FOCUSABLE) or role in BUTTONS
    if reachable and role not in ("frame", "dialog", "window", "menu item", "menu"):
        report["reachable"] += 1
        if not says_something(name):
            report["missing"].append("%s reads as \"%s\"" % (role, name))
    for child in node:
        if child is not None:
            walk(child, depth + 1, report, dump)


def main():
    dump = "--dump" in sys.argv
    app = find_application("horavel")
    if app is None:
        print("atspi_tree: no horavel on the accessibility bus")
        return 1
    report = {"reachable": 0, "missing": [], "tables": []}
    for window in app:
        if window is not None:
            print("window: %s \"%s\"" % (window.getRoleName(), window.name))
            walk(window, 1, report, dump)
    print("controls a user can reach: %d" % report["reachable"])
    for name, headers in report["tables"]:
        print("table \"%s\" columns: %s" % (name, " | ".join(headers)))
    for line in report["missing"]:
        print("missing: " + line)
    return 1 if report["missing"] else 0


if __name__ == "__main__":
    sys.exit(main())
