#!/bin/sh
# The program holds no test code: no function or variable that the test hook
# libraries define is defined in it, and none of the hooks' names nor the
# simulated terminal's shows in it. Arguments: the program, then the test
# hook libraries.
program=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Strong definitions (functions, data) with their demangled names.
defined() { nm -C --defined-only "$@" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' | sort -u; }
defined "$program" >"$dir/program"
grep -qx 'main' "$dir/program" || { echo "no symbols read from $program"; exit 1; }
defined "$@" >"$dir/tests"
[ -s "$dir/tests" ] || { echo "no symbols read from the test libraries"; exit 1; }
# The test mains define main as the program does.
comm -12 "$dir/program" "$dir/tests" | grep -vx main >"$dir/both"
# Names of the hooks, whatever library a slip puts them in.
nm -C "$program" | grep -E '(^|[^A-Za-z_])(sim|automation::testing)::|vcl::hooks::Access|TestResponder|TestSeam|TakeMissedLookups|EnableTestMode' >>"$dir/both"
if [ -s "$dir/both" ]; then
  echo "test code in $program:"
  cat "$dir/both"
  exit 1
fi
echo "$(wc -l <"$dir/tests") test definitions, none in the program"
