#!/bin/sh
# Started where no window can open, the program says why in one line on
# standard error, naming the variable and its value, and stops with status 1
# (never Qt's abort). Argument: the program.
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A display number with no X server behind it.
n=99
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
failed=0
# case name | environment | texts the message must hold (separated by ;)
while IFS='|' read -r name envs texts; do
  out=$(cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET \
        XDG_RUNTIME_DIR="$dir" $envs timeout 60 "$program" 2>&1 >/dev/null)
  status=$?
  echo "$name: status $status: $out"
  [ "$status" = 1 ] || { echo "  expected status 1"; failed=1; }
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || { echo "  expected one line"; failed=1; }
  echo "$out" | grep -q 'графический сеанс' || { echo "  the message does not say why"; failed=1; }
  echo "$texts" | tr ';' '\n' | while read -r text; do
    echo "$out" | grep -qF -- "$text" || { echo "  missing: $text"; exit 1; }
  done || failed=1
done <<CASES
no display||не заданы ни DISPLAY, ни WAYLAND_DISPLAY
X server missing|DISPLAY=:$n|DISPLAY=:$n
Wayland socket missing|WAYLAND_DISPLAY=relaytool-missing|WAYLAND_DISPLAY=relaytool-missing
both missing|WAYLAND_DISPLAY=relaytool-missing DISPLAY=:$n|WAYLAND_DISPLAY=relaytool-missing;DISPLAY=:$n
X11 platform asked, X server missing|QT_QPA_PLATFORM=xcb DISPLAY=:$n|QT_QPA_PLATFORM=xcb;DISPLAY=:$n
CASES
exit $failed
