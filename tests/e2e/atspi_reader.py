#!/usr/bin/python3
"""Reads a running program as an assistive tool does, over the AT-SPI bus.

Usage: atspi_reader.py PID
Takes one command a line on its standard input and answers each with
"key=value" lines and a last line "end":
  walk         every focus stop that shows: one "stop=" line each, with tab
               separated role, name, description, value (an edit's text, the
               item a drop-down list shows) and the names of the groups
               around it, innermost first ("|" between them)
  toggle NAME  the check box named NAME that shows: its role, state and
               actions; toggled through its toggle action, the state it shows
  windows      each window of the application: "window=" role TAB name
  row NAME     the tree row named NAME: its role and its actions
  press NAME   the tree row named NAME pressed through its action
  cell NAME    the table cell named NAME pressed through its action
  focus        the object that has the focus: its role and name, and the
               names of the objects around it, innermost first ("|" between)
  listen       from now on hears the focus events the program sends
  heard        each focus event heard since the last "heard" (or "listen"),
               once every event the program sent before the command has come:
               one "heard=" line each, with tab separated role, name, whether
               it shows now (1, 0, or "gone" when the object is gone) and the
               names of the objects around it, innermost first ("|" between)
Exit 77 when no accessibility bus can be reached.
"""
import os
import select
import sys
import time


def main():
    pid = int(sys.argv[1])
    try:
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.childCount
    except Exception as e:  # no session or accessibility bus
        print("SKIP: no accessibility bus: %s" % e, flush=True)
        return 77

    def poll(what, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            got = what()
            if got is not None or time.monotonic() > deadline:
                return got
            time.sleep(0.05)

    def find_app():
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None

    app = poll(find_app)
    if app is None:
        print("app=absent\nend", flush=True)
        return 1
    print("app=present\nend", flush=True)

    def clean(s):
        return (s or "").replace("\t", " ").replace("\n", " ").replace("|", " ")

    def value_of(node):
        # What the control holds: an edit's or a drop-down list's text, a
        # list's chosen item. A drop-down list without text is read as Qt
        # reads it on Linux: the item it shows is its name.
        try:
            text = node.queryText()
            return text.getText(0, text.characterCount)
        except Exception:
            if node.getRole() == pyatspi.ROLE_COMBO_BOX:
                return node.name
        try:
            sel = node.querySelection()
            if sel.nSelectedChildren > 0:
                return sel.getSelectedChild(0).name
        except Exception:
            pass
        return ""

    def showing(node):
        return node.getState().contains(pyatspi.STATE_SHOWING)

    def walk():
        stops = 0
        nodes = 0
        # (node, names of the groups around it, innermost first)
        stack = [(w, []) for w in app if w is not None]
        while stack:
            node, groups = stack.pop()
            nodes += 1
            state = node.getState()
            if not state.contains(pyatspi.STATE_SHOWING):
                continue
            role = node.getRole()
            if state.contains(pyatspi.STATE_FOCUSABLE) and role not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
                stops += 1
                print("stop=%s\t%s\t%s\t%s\t%s" % (node.getRoleName(), clean(node.name), clean(node.description),
                                                   clean(value_of(node)), "|".join(groups)))
                # A list's items and an edit's parts are not stops of their own.
                if role in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_TEXT, pyatspi.ROLE_TABLE,
                            pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB_LIST):
                    continue
            inner = groups
            if role == pyatspi.ROLE_PANEL and node.name:
                inner = [clean(node.name)] + groups
            elif role == pyatspi.ROLE_PAGE_TAB and node.name:
                inner = [clean(node.name)] + groups
            stack.extend((c, inner) for c in reversed(list(node)) if c is not None)
        print("nodes=%d" % nodes)
        print("stops=%d" % stops)

    def toggle(name):
        found = None
        stack = [app]
        while stack and found is None:
            node = stack.pop()
            if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.name == name and showing(node):
                found = node
            stack.extend(c for c in node if c is not None)
        if found is None:
            print("box=absent")
            return
        print("box=present")
        print("role=%s" % found.getRoleName())
        checked = found.getState().contains(pyatspi.STATE_CHECKED)
        print("checked_before=%d" % checked)
        action = found.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        print("actions=%s" % ",".join(names))
        toggles = [i for i, n in enumerate(names) if n.lower() == "toggle"]
        if not toggles:
            return
        action.doAction(toggles[0])
        flipped = poll(lambda: True if found.getState().contains(pyatspi.STATE_CHECKED) != checked else None, 30)
        print("checked_after=%d" % (checked if flipped is None else not checked))

    def find(test):
        stack = [w for w in app if w is not None]
        while stack:
            node = stack.pop()
            if test(node):
                return node
            if showing(node):
                stack.extend(c for c in node if c is not None)
        return None

    def row(name):
        # Qt's bridge gives a tree's rows the role of table cells.
        return find(lambda n: n.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL) and n.name == name
                    and n.parent is not None and n.parent.getRole() == pyatspi.ROLE_TREE)

    def cell(name):
        return find(lambda n: n.getRole() == pyatspi.ROLE_TABLE_CELL and n.name == name
                    and n.parent is not None and n.parent.getRole() == pyatspi.ROLE_TABLE)

    def windows():
        for w in app:
            if w is not None and showing(w):
                print("window=%s\t%s" % (w.getRoleName(), clean(w.name)))

    def report_row(name, press, finder=row):
        found = finder(name)
        if found is None:
            print("row=absent")
            return
        print("row=%s" % found.getRoleName())
        action = found.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        print("actions=%s" % ",".join(names))
        if press:
            presses = [i for i, n in enumerate(names) if n.lower() == "press"]
            if presses:
                action.doAction(presses[0])
                print("pressed=1")

    def focus():
        focused = poll(lambda: find(lambda n: n.getState().contains(pyatspi.STATE_FOCUSED)), 10)
        if focused is None:
            print("focus=none")
            return
        print("focus=%s\t%s" % (focused.getRoleName(), clean(focused.name)))
        around = []
        node = focused.parent
        while node is not None and node != app:
            if node.name:
                around.append(clean(node.name))
            node = node.parent
        print("around=%s" % "|".join(around))

    from gi.repository import GLib
    context = GLib.MainContext.default()
    heard = []

    def pump():
        while context.pending():
            context.iteration(False)

    def on_focus(event):
        # A control announced as focused: "focus:" and the focused state
        # set. Qt sends both for one control, one after the other.
        if event.type.startswith("object:state-changed") and not event.detail1:
            return
        source = event.source
        if heard and heard[-1][0] == source:
            return
        try:
            role, name = source.getRoleName(), source.name
        except Exception:
            role, name = "", ""
        heard.append((source, role, name))

    def listen():
        pyatspi.Registry.registerEventListener(on_focus, "focus:", "object:state-changed:focused")
        print("listening=1")

    def report_heard():
        # The program sends its events and its answers in order on one
        # connection: an answer read means every earlier event has come.
        for w in app:
            if w is not None:
                w.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                break
        pump()
        for source, role, name in heard:
            around = []
            try:
                shows = "1" if showing(source) else "0"
                node = source.parent
                while node is not None and node != app:
                    if node.name:
                        around.append(clean(node.name))
                    node = node.parent
            except Exception:
                shows = "gone"
            print("heard=%s\t%s\t%s\t%s" % (role, clean(name), shows, "|".join(around)))
        heard.clear()

    def lines():
        # Commands from standard input; the events that come meanwhile are
        # taken as they come.
        pending = b""
        while True:
            while b"\n" in pending:
                line, _, pending = pending.partition(b"\n")
                yield line.decode()
            pump()
            ready, _, _ = select.select([0], [], [], 0.02)
            if ready:
                chunk = os.read(0, 4096)
                if not chunk:
                    return
                pending += chunk

    for line in lines():
        command, _, argument = line.rstrip("\n").partition(" ")
        try:
            if command == "walk":
                walk()
            elif command == "toggle":
                toggle(argument)
            elif command == "windows":
                windows()
            elif command == "row":
                report_row(argument, False)
            elif command == "press":
                report_row(argument, True)
            elif command == "cell":
                report_row(argument, True, cell)
            elif command == "focus":
                focus()
            elif command == "listen":
                listen()
            elif command == "heard":
                report_heard()
            elif command == "quit":
                break
        except Exception as e:
            print("error=%s" % clean(str(e)))
        print("end", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
