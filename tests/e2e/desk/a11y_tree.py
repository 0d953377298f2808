#!/usr/bin/python3
"""Reads the desk program's windows as a screen reader does, through AT-SPI.

Usage: a11y_tree.py APP_NAME GERMAN_INI ENGLISH_INI NAME... [--keys BUTTON...]

Waits (up to 60 seconds) until the application shows a push button or list item for each NAME,
then checks every shown push button: its name is not empty, and it is no German text of the
language files that English says otherwise (the interface is English). Each BUTTON after --keys
must offer an Alt+letter key binding (its accelerator). Prints one line per check and exits 1
when one fails.
"""
import sys
import time

import pyatspi

APP, GERMAN, ENGLISH, *REST = sys.argv[1:]
EXPECTED = REST[:REST.index("--keys")] if "--keys" in REST else REST
WITH_KEYS = REST[REST.index("--keys") + 1:] if "--keys" in REST else []
SHORTCUT_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST_ITEM)


def ini_values(path):
    values = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith((";", "[")) or "=" not in line:
                continue
            values.add(line.split("=", 1)[1].replace("*|*", "\n").strip())
    return values


GERMAN_ONLY = {v for v in ini_values(GERMAN) - ini_values(ENGLISH) if v}


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def shown(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def key_bindings(node):
    try:
        action = node.queryAction()
        return [action.getKeyBinding(i) or "" for i in range(action.nActions)]
    except Exception:
        return []


def snapshot():
    app = application()
    if app is None:
        return None
    nodes = []
    for node in walk(app):
        try:
            nodes.append((node.getRole(), node.name or "", node.description or "", shown(node),
                          key_bindings(node) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON else []))
        except Exception:
            continue
    return nodes


deadline = time.monotonic() + 60
nodes = None
while time.monotonic() < deadline:
    nodes = snapshot()
    if nodes is not None:
        names = {name for role, name, _, showing, _ in nodes if role in SHORTCUT_ROLES and showing}
        if all(name in names for name in EXPECTED):
            break
    # AT-SPI offers no event for "the tree is complete"; ask again after a moment.
    time.sleep(0.2)

failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what)
    failures += 0 if ok else 1


check(nodes is not None, f"the application {APP} is on the accessibility bus")
nodes = nodes or []
buttons = [(name, description) for role, name, description, showing, _ in nodes
           if role == pyatspi.ROLE_PUSH_BUTTON and showing]
names = {name for role, name, _, showing, _ in nodes if role in SHORTCUT_ROLES and showing}
for name in EXPECTED:
    check(name in names, f"a push button or list item named {name!r}")
check(len(buttons) > 0, f"{len(buttons)} shown push buttons")
unnamed = [b for b in buttons if not b[0].strip()]
check(not unnamed, "every shown push button has a name" + (f" (unnamed: {unnamed})" if unnamed else ""))
german = sorted({name for name, _ in buttons if name.replace("&", "") in GERMAN_ONLY})
check(not german, "no push button is named in German" + (f" (German: {german})" if german else ""))
for wanted in WITH_KEYS:
    bindings = [b for role, name, _, showing, keys in nodes
                if role == pyatspi.ROLE_PUSH_BUTTON and showing and name == wanted for b in keys if b]
    check(any("alt" in b.lower() for b in bindings),
          f"the push button {wanted!r} has an accelerator key" + (f" ({bindings})" if bindings else ""))
sys.exit(1 if failures else 0)
