#!/usr/bin/env python3
"""End to end through the desktop's accessibility bus: the demonstration as a screen reader sees it.

Runs inside a private X server and D-Bus session (access_e2e.sh sets them up): starts the
accessibility bus launcher, then the demonstration, and drives it with pyatspi only. Every wait
has a deadline; nothing sleeps as a means of synchronisation.
"""
import os
import subprocess
import sys
import time

DEADLINE = 20.0


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def bus_name_owned(name):
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                       capture_output=True, text=True)
    return "boolean true" in r.stdout


def wait_until(what, predicate, pump=None, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if pump:
            pump()
        value = predicate()
        if value:
            return value
        time.sleep(0.02)  # a poll interval, not the synchronisation: the predicate is
    fail("timed out waiting for " + what)


def main():
    program = sys.argv[1]
    launcher = sys.argv[2]
    bus = subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = None
    try:
        wait_until("the accessibility bus", lambda: bus_name_owned("org.a11y.Bus"))
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi

        context = GLib.MainContext.default()

        def pump():
            while context.iteration(False):
                pass

        events = []

        def listener(event):
            events.append((event.type, event.source, event.detail1))

        for kind in ("object:state-changed:checked", "object:state-changed:focused",
                     "object:children-changed", "object:text-changed"):
            pyatspi.Registry.registerEventListener(listener, kind)

        app = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=sys.stderr)
        desktop = pyatspi.Registry.getDesktop(0)

        def find_app():
            for a in desktop:
                if a is not None and a.name == "Project1" and a.childCount > 0:
                    return a
            return None

        application = wait_until("the demonstration on the bus", find_app, pump)
        window = wait_until("its window", lambda: next((w for w in application if w.getRole() == pyatspi.ROLE_FRAME), None), pump)
        print("window:", window.name, flush=True)
        if window.name != "Kalvora - Demo":
            fail("window name " + repr(window.name))

        def find(root, predicate):
            return pyatspi.findDescendant(root, predicate, breadth_first=True)

        def entries():
            bar = find(window, lambda o: o.getRole() == pyatspi.ROLE_LIST and o.childCount > 10)
            return bar, [bar.getChildAtIndex(i) for i in range(bar.childCount)] if bar else []

        bar, items = wait_until("the link bar", lambda: entries() if entries()[0] else None, pump)
        names = [i.name for i in items]
        print("link bar:", names, flush=True)
        for expected in ("Button, Label", "Edit, Memo", "ListBox, ComboBox", "About"):
            if expected not in names:
                fail("link bar lacks " + repr(expected))

        home = find(window, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == "Home")
        if not home:
            fail("no push button named Home")
        print("button:", home.name, flush=True)

        # Activate "Edit, Memo" through the action interface and see the page's controls appear.
        memo_item = items[names.index("Edit, Memo")]
        action = memo_item.queryAction()
        activate = [action.getName(i) for i in range(action.nActions)].index("activate")
        del events[:]
        action.doAction(activate)

        def page_shown():
            return find(window, lambda o: o.getRole() == pyatspi.ROLE_CHECK_BOX and o.name == "Transparent")

        box = wait_until("the Edit, Memo page's controls", page_shown, pump)
        # Events queue behind the answers to the calls above: wait for them as they come.
        wait_until("the children-changed event of the new page",
                   lambda: any(t.startswith("object:children-changed:add") for t, _, _ in events), pump)
        if not memo_item.getState().contains(pyatspi.STATE_SELECTED):
            fail("the activated entry is not selected")

        # A check box's state, toggled through its action, with the state event.
        was = box.getState().contains(pyatspi.STATE_CHECKED)
        print("check box:", box.name, "checked" if was else "unchecked", flush=True)
        del events[:]
        act = box.queryAction()
        act.doAction([act.getName(i) for i in range(act.nActions)].index("toggle"))
        wait_until("the checked event", lambda: any(t == "object:state-changed:checked" and s == box for t, s, _ in events), pump)
        if box.getState().contains(pyatspi.STATE_CHECKED) == was:
            fail("the check box's state did not change")

        # Type into an edit and read the text back.
        edit = find(window, lambda o: o.getRole() == pyatspi.ROLE_ENTRY and o.getState().contains(pyatspi.STATE_EDITABLE))
        if not edit:
            fail("no editable entry on the page")
        edit.queryEditableText().setTextContents("Hello")
        text = edit.queryText()
        text.setCaretOffset(text.characterCount)
        edit.queryEditableText().insertText(text.characterCount, ", world", len(", world"))
        got = wait_until("the typed text", lambda: text.getText(0, -1) == "Hello, world" and text.getText(0, -1), pump)
        print("edit:", got, flush=True)

        # The password edit never shows its characters.
        password = find(window, lambda o: o.getRole() == pyatspi.ROLE_PASSWORD_TEXT)
        if password:
            shown = password.queryText().getText(0, -1)
            if any(c.isalnum() for c in shown):
                fail("the password edit shows its characters: " + repr(shown))

        # Keys typed on the keyboard (synthesised by the registry through the X server) land
        # in the focused edit and are read back through the text interface.
        edit.queryComponent().grabFocus()
        wait_until("the edit's focus", lambda: edit.getState().contains(pyatspi.STATE_FOCUSED), pump)
        text.setCaretOffset(text.characterCount)
        for keysym in (0x6f, 0x6b):  # "o", "k"
            pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
        got = wait_until("the keys typed", lambda: text.getText(0, -1).endswith("ok") and text.getText(0, -1), pump)
        print("typed:", got, flush=True)

        # A focus event when Tab moves the focus.
        del events[:]
        pyatspi.Registry.generateKeyboardEvent(0xff09, None, pyatspi.KEY_SYM)

        def focus_moved():
            return [s for t, s, d in events if t == "object:state-changed:focused" and d == 1 and s != edit]

        moved = wait_until("a focus event after Tab", focus_moved, pump)
        print("focus moved to:", moved[-1].getRoleName(), repr(moved[-1].name), flush=True)
        print("PASS", flush=True)
    finally:
        if app:
            app.terminate()
            try:
                app.wait(5)
            except subprocess.TimeoutExpired:
                app.kill()
        bus.terminate()
        try:
            bus.wait(5)
        except subprocess.TimeoutExpired:
            bus.kill()


if __name__ == "__main__":
    main()
