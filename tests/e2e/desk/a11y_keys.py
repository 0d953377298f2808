#!/usr/bin/python3
"""Reads the desk program as a screen reader does (AT-SPI) and drives its menus with real keys.

Usage: a11y_keys.py APP COMMAND ARGS...
  focused                        prints each object that reports the focused state (role, name)
  wait-focus NAME                waits until exactly one object reports the focus and it is NAME
  wait-focused-role ROLE         waits until an object of ROLE ("table cell", ...) reports the focus
  wait-shown ROLE NAME           waits until a shown object of ROLE ("menu item", ...) is named NAME
  menu ITEM...                   in the open menu, presses the accelerator letter of each ITEM in turn
  choose ITEM                    in the open menu, presses Down until ITEM is the active item, then Return
  binding BUTTON                 prints the accelerator of the shown push button BUTTON as xdotool
                                 writes it ("alt+b")
  desk                           prints the desk window's name and description, "name|description"
  names WINDOW GERMAN_INI ENGLISH_INI
                                 every shown control of the window titled WINDOW has a name, and no
                                 name is a German text of the language files that English says otherwise
Each waiting command gives up after 30 seconds and exits 1, saying what it found.
"""
import subprocess
import sys
import time

import pyatspi

APP, COMMAND, *ARGS = sys.argv[1:]
TIMEOUT = 30
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_LIST, pyatspi.ROLE_SLIDER,
}


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def states(node):
    try:
        return node.getState()
    except Exception:
        return None


def shown(node):
    state = states(node)
    return state is not None and state.contains(pyatspi.STATE_SHOWING)


def walk(node, depth=0, only_shown=True):
    """Every object below node; hidden subtrees are left out (a hidden window has no focus)."""
    if node is None or depth > 40:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        if child is None or (only_shown and depth >= 1 and not shown(child)):
            continue
        yield from walk(child, depth + 1, only_shown)


def role_name(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def focused_objects():
    app = application()
    if app is None:
        return None
    found = []
    # Every object, shown or not: a hidden window must not report the focus either.
    for node in walk(app, only_shown=False):
        state = states(node)
        if node is not app and state is not None and state.contains(pyatspi.STATE_FOCUSED):
            found.append((role_name(node), node.name or ""))
    return found


def wait(condition, what):
    deadline = time.monotonic() + TIMEOUT
    result = None
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        # AT-SPI offers no event for the state asked for here; ask again shortly.
        time.sleep(0.1)
    print(f"FAIL: {what}", file=sys.stderr)
    return None


def find_shown(role, name):
    app = application()
    if app is None:
        return None
    for node in walk(app):
        if role_name(node) == role and (node.name or "").strip() == name.strip() and shown(node):
            return node
    return None


def key_bindings(node):
    try:
        action = node.queryAction()
        return [action.getKeyBinding(i) or "" for i in range(action.nActions)]
    except Exception:
        return []


def press(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def accelerator_letter(node):
    """The letter of a menu item's accelerator ("Alt+S" gives "s")."""
    for binding in key_bindings(node):
        for part in binding.replace(";", " ").split():
            letter = part.split("+")[-1]
            if len(letter) == 1 and letter.isalnum():
                return letter.lower()
    return None


def window_named(title):
    app = application()
    if app is None:
        return None
    for window in app:
        if window is not None and (window.name or "") == title and shown(window):
            return window
    return None


if COMMAND == "focused":
    for role, name in focused_objects() or []:
        print(f"{role}\t{name}")

elif COMMAND == "wait-focus":
    wanted = ARGS[0]
    last = []

    def focus_is_there():
        global last
        last = focused_objects() or []
        return len(last) == 1 and last[0][1] == wanted

    if not wait(focus_is_there, f"the focus on {wanted!r} alone (focused: {last})"):
        print(f"focused: {last}", file=sys.stderr)
        sys.exit(1)
    print(f"ok: the focus is on {wanted!r} alone")

elif COMMAND == "wait-focused-role":
    if not wait(lambda: any(role == ARGS[0] for role, _ in focused_objects() or []),
                f"the focus on a {ARGS[0]} (focused: {focused_objects()})"):
        sys.exit(1)

elif COMMAND == "wait-shown":
    role, name = ARGS
    if not wait(lambda: find_shown(role, name), f"a shown {role} {name!r}"):
        sys.exit(1)

elif COMMAND == "menu":
    for item in ARGS:
        node = wait(lambda: find_shown("menu item", item) or find_shown("menu", item), f"the menu item {item!r}")
        if node is None:
            sys.exit(1)
        letter = accelerator_letter(node)
        if letter is None:
            print(f"FAIL: the menu item {item!r} has no accelerator ({key_bindings(node)})", file=sys.stderr)
            sys.exit(1)
        press(letter)

elif COMMAND == "choose":
    item = ARGS[0]
    node = wait(lambda: find_shown("menu item", item), f"the menu item {item!r}")
    if node is None:
        sys.exit(1)
    for _ in range(50):
        state = states(node)
        if state is not None and (state.contains(pyatspi.STATE_FOCUSED) or state.contains(pyatspi.STATE_SELECTED)):
            press("Return")
            break
        press("Down")
        before = time.monotonic()
        # The next item becomes the active one: wait for the menu to take the key.
        while time.monotonic() - before < 2:
            state = states(node)
            if state is not None and (state.contains(pyatspi.STATE_FOCUSED) or state.contains(pyatspi.STATE_SELECTED)):
                break
            time.sleep(0.05)
    else:
        print(f"FAIL: {item!r} never became the active item", file=sys.stderr)
        sys.exit(1)

elif COMMAND == "binding":
    node = wait(lambda: find_shown("push button", ARGS[0]), f"the push button {ARGS[0]!r}")
    letter = accelerator_letter(node) if node is not None else None
    if letter is None:
        sys.exit(1)
    print(f"alt+{letter}")

elif COMMAND == "desk":
    app = wait(application, f"the application {APP}")
    best = None
    for window in app or []:
        try:
            extents = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            continue
        if best is None or extents.width * extents.height > best[0]:
            best = (extents.width * extents.height, window)
    if best is None:
        sys.exit(1)
    print(f"{best[1].name}|{best[1].description}")

elif COMMAND == "names":
    title, german_ini, english_ini = ARGS

    def ini_values(path):
        values = set()
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\r\n")
                if line and not line.startswith((";", "[")) and "=" in line:
                    values.add(line.split("=", 1)[1].replace("*|*", " ").strip())
        return values

    german_only = {v for v in ini_values(german_ini) - ini_values(english_ini) if v}
    window = wait(lambda: window_named(title), f"a shown window {title!r}")
    if window is None:
        sys.exit(1)
    controls = [(role_name(node), node.name or "") for node in walk(window)
                if node is not window and shown(node) and node.getRole() in CONTROL_ROLES]
    failures = 0
    unnamed = [role for role, name in controls if not name.strip()]
    german = [(role, name) for role, name in controls if name.replace("&", "").strip() in german_only]
    print(f"{title}: {len(controls)} shown controls: {controls}")
    if not controls:
        print(f"FAIL: no shown controls in {title!r}")
        failures += 1
    if unnamed:
        print(f"FAIL: unnamed controls in {title!r}: {unnamed}")
        failures += 1
    if german:
        print(f"FAIL: controls named in German in {title!r}: {german}")
        failures += 1
    if not failures:
        print(f"ok: every shown control of {title!r} has a name in English")
    sys.exit(1 if failures else 0)

else:
    print(f"unknown command {COMMAND}", file=sys.stderr)
    sys.exit(2)
