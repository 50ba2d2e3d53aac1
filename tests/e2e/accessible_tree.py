#!/usr/bin/python3
# Walks the running program's accessible tree page by page, the way a screen reader sees it, and
# lists every control that takes the focus but has no name, and every name in the other language.
# Arguments: the program, the data folder (beside the program), the language file's name
# ("czech" or "english") and a work folder. Exit status 0 when nothing was found, 1 otherwise.
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

binary, data, language, work = sys.argv[1:5]
other = "english" if language == "czech" else "czech"
CZECH_LETTERS = re.compile("[ěščřžýáíéůúťďňĚŠČŘŽÝÁÍÉŮÚŤĎŇ]")


def texts(name):
    """Item number -> text of one language file."""
    result = {}
    with open(os.path.join(data, "jazyky", name + ".lng"), encoding="cp1250") as lng:
        for line in lng:
            key, sep, value = line.rstrip("\r\n").partition("=")
            if sep and key.strip().isdigit():
                result[int(key)] = value.strip()
    return result


def plain(text):
    return text.replace("&", "").replace("…", "...").strip().rstrip(":").strip()


own_texts, other_texts = texts(language), texts(other)
own = {plain(t) for t in own_texts.values()}
foreign = {plain(t) for t in other_texts.values()} - own


def say(item):
    return plain(own_texts[item])


# Items of the menus and buttons the walk opens (numbers of the language files).
MENU_QUIZ, MENU_SETTINGS, MENU_EXPORT, MENU_KOCH, MENU_PILEUP = 30, 40, 1400, 1700, 2900
MENU_KEYER, MENU_WHOLE_BAND = 69, 3400
CALLSIGNS = {"czech": "Volací znaky", "english": "Callsigns"}[language]

problems = []


def walk(node, where, seen):
    try:
        state = node.getState()
        role = node.getRole()
        name = node.name or ""
    except Exception:  # the object went away while we looked
        return
    if not state.contains(pyatspi.STATE_SHOWING):
        return
    focusable = state.contains(pyatspi.STATE_FOCUSABLE)
    cell = role in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_COLUMN_HEADER,
                    pyatspi.ROLE_TABLE_ROW_HEADER)
    what = f"{node.getRoleName()} '{name}'"
    if focusable and not cell and not name.strip():
        parent = node.parent
        problems.append(f"{where}: {node.getRoleName()} without a name (in {parent.getRoleName()} '{parent.name}')")
    if name and not cell:
        if plain(name) in foreign:
            problems.append(f"{where}: {what} is in {other}")
        elif language == "english" and focusable and CZECH_LETTERS.search(name):
            problems.append(f"{where}: {what} is not in English")
    seen.append(what)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, where, seen)


def check(node, where):
    seen = []
    walk(node, where, seen)
    print(f"{where}: {len(seen)} objects")


def find(node, test, depth=0, showing=False):
    """The first descendant (depth first) that passes the test."""
    if node is None or depth > 40:
        return None
    try:
        if test(node):
            return node
        count = node.childCount
    except Exception:
        return None
    for i in range(count):
        found = find(node.getChildAtIndex(i), test, depth + 1, showing)
        if found is not None:
            return found
    return None


def named(name, *roles):
    def test(node):
        return plain(node.name or "") == plain(name) and (not roles or node.getRole() in roles)
    return test


def application():
    for _ in range(80):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "").lower() == "raviziv" and app.childCount > 0:
                return app
        time.sleep(0.25)
    sys.exit("FAIL: the program never appeared on the accessibility bus")


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def activate(node, what):
    if node is None:
        problems.append(f"cannot find {what}")
        return False
    action = node.queryAction()
    try:
        action.doAction(0)
    except Exception:
        pass  # a modal dialog holds the answer back until it closes
    time.sleep(0.8)
    return True


def menu_item(frame, text):
    return find(frame, named(text, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM))


def key(keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=False)
    time.sleep(0.8)


def dialog(app, frame, opener, where):
    """Opens a window, checks it, and closes it with Escape."""
    before = len(windows(app))
    opener()
    new = [w for w in windows(app) if w != frame and w.getState().contains(pyatspi.STATE_SHOWING)]
    if len(windows(app)) <= before and not new:
        problems.append(f"{where}: the window did not open")
        return
    window = new[-1]
    check(window, where)
    tabs = find(window, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
    if tabs is not None:
        pages = [tabs.getChildAtIndex(i) for i in range(tabs.childCount)]
        pages = [p for p in pages if p.getRole() == pyatspi.ROLE_PAGE_TAB]
        for page in pages[1:]:
            activate(page, "a page's tab")
            check(window, f"{where}, {page.name}")
        activate(pages[0], "a page's tab")
    key("Escape")
    if window.getState().contains(pyatspi.STATE_SHOWING):
        problems.append(f"{where}: Escape did not close the window")
        key("Escape")


def main():
    Atspi.set_timeout(2000, 20000)
    with open(os.path.join(work, "r.ini"), "w", encoding="cp1250") as ini:
        ini.write(f"[Obecne]\r\nJazyk={language}.lng\r\n")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", SDL_AUDIODRIVER="dummy")
    env.pop("QT_QPA_PLATFORM", None)
    program = subprocess.Popen([binary, "-CONFIG:" + os.path.join(work, "r.ini"), "-READONLY"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = application()
        frame = app.getChildAtIndex(0)
        time.sleep(1)
        check(frame, "main window")
        tabs = find(frame, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST)
        for i in range(1, 3):  # the alphabet and the Q-code pages
            activate(tabs.getChildAtIndex(i), "a page's tab")
            check(frame, tabs.getChildAtIndex(i).name)
        activate(tabs.getChildAtIndex(0), "a page's tab")

        activate(menu_item(frame, say(MENU_QUIZ)), "the quiz menu")
        check(frame, "quiz setup")
        start = find(frame, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                     and n.getState().contains(pyatspi.STATE_SHOWING) and plain(n.name) == say(111))
        if activate(start, "the quiz's start button"):
            check(frame, "quiz run")
            key("Escape")

        for item, where in ((say(MENU_KOCH), "Koch"), (CALLSIGNS, "callsign trainer"),
                            (say(MENU_PILEUP), "pileup")):
            activate(menu_item(frame, item), where)
            check(frame, where)

        dialog(app, frame, lambda: activate(menu_item(frame, say(MENU_SETTINGS)), "settings"), "settings")
        about = find(frame, named(plain(own_texts[71]), pyatspi.ROLE_PUSH_BUTTON))
        dialog(app, frame, lambda: activate(about, "the About button"), "about")
        dialog(app, frame, lambda: activate(menu_item(frame, say(MENU_EXPORT)), "export"), "export")
        dialog(app, frame, lambda: activate(menu_item(frame, say(MENU_WHOLE_BAND)), "whole band"), "whole band")
        # The keying window takes every key but Escape as a key of the practice key.
        dialog(app, frame, lambda: activate(menu_item(frame, say(MENU_KEYER)), "the keying window"), "keying window")
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
    for problem in problems:
        print("FAIL:", problem)
    print(f"{language}: {len(problems)} problems")
    return 1 if problems else 0


sys.exit(main())
