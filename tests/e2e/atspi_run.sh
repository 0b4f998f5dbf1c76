#!/bin/sh
# Runs a test program under its own X server and its own D-Bus session bus,
# with Qt's accessibility bridge on, as a desktop with a screen reader runs it.
# Exit 77 (skipped) with a message when these cannot be started here.
need() {
  command -v "$1" >/dev/null 2>&1 || [ -x "$1" ] || { echo "SKIP: $1 is missing (scripts/deps installs it)"; exit 77; }
}
need Xvfb
need dbus-run-session
need /usr/libexec/at-spi-bus-launcher
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is missing (scripts/deps installs it)"; exit 77; }
runtime=$(mktemp -d /tmp/relaytool-atspi-XXXXXX) || exit 1
chmod 700 "$runtime"
# The server picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$runtime/display" 2>"$runtime/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
tries=0
until [ -s "$runtime/display" ]; do
  if ! kill -0 $xvfb 2>/dev/null || [ $tries -ge 600 ]; then
    echo "SKIP: no X server could be started:"; cat "$runtime/xvfb.log"; exit 77
  fi
  tries=$((tries + 1))
  sleep 0.1
done
export DISPLAY=":$(cat "$runtime/display")" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb PYTHONDONTWRITEBYTECODE=1 \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
dbus-run-session -- "$@"
