#!/usr/bin/python3
"""Reads a running program as an assistive tool does, over the AT-SPI bus.

Usage: atspi_reader.py PID NAME
Finds the check box named NAME in the application of process PID, reports its
role, state and actions, toggles it through its toggle action and reports the
state it then shows. One "key=value" line per fact; exit 77 when no
accessibility bus can be reached.
"""
import sys
import time


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    try:
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.childCount
    except Exception as e:  # no session or accessibility bus
        print("SKIP: no accessibility bus: %s" % e)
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
        print("app=absent")
        return 1
    print("app=present")
    nodes = boxes = labels = 0
    found = None
    stack = [app]
    while stack:
        node = stack.pop()
        nodes += 1
        role = node.getRole()
        if role == pyatspi.ROLE_CHECK_BOX:
            boxes += 1
            if node.name == name and node.getState().contains(pyatspi.STATE_SHOWING) and found is None:
                found = node
        elif role == pyatspi.ROLE_LABEL:
            labels += 1
        stack.extend(c for c in node if c is not None)
    print("nodes=%d" % nodes)
    print("check_boxes=%d" % boxes)
    print("labels=%d" % labels)
    if found is None:
        print("box=absent")
        return 1
    print("box=present")
    print("role=%s" % found.getRoleName())
    checked = found.getState().contains(pyatspi.STATE_CHECKED)
    print("checked_before=%d" % checked)
    action = found.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    print("actions=%s" % ",".join(names))
    toggle = [i for i, n in enumerate(names) if n.lower() == "toggle"]
    if not toggle:
        return 1
    action.doAction(toggle[0])
    flipped = poll(lambda: True if found.getState().contains(pyatspi.STATE_CHECKED) != checked else None, 30)
    print("checked_after=%d" % (checked if flipped is None else not checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
