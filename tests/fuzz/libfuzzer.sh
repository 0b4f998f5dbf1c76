#!/usr/bin/env bash
# Builds one fuzz target as a libFuzzer binary with clang (Address and
# UndefinedBehavior sanitizers): tests/fuzz/libfuzzer.sh link_reply|text|settingsfile
set -euo pipefail
cd "$(dirname "$0")/../.."
target="${1:?target name: link_reply, text or settingsfile}"
platform=(src/platform/*.cpp)
case "$target" in
  link_reply)
    sources=(tests/fuzz/link_reply_fuzz.cpp src/link/crc.cpp src/link/exchange.cpp src/link/functions.cpp
             src/link/journal_transfer.cpp src/link/osc_header_transfer.cpp src/link/osc_period_transfer.cpp
             src/link/activity.cpp src/link/portstate.cpp tests/sim/frames.cpp tests/sim/slave.cpp
             tests/sim/variants.cpp src/app/emulated_image.cpp "${platform[@]}") ;;
  text) sources=(tests/fuzz/text_fuzz.cpp "${platform[@]}") ;;
  settingsfile)
    sources=(tests/fuzz/settingsfile_fuzz.cpp src/settingsfile/ustformat.cpp "${platform[@]}") ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
mkdir -p build-libfuzzer/"corpus-$target"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -Isrc -Itests \
  tests/fuzz/libfuzzer_entry.cpp tests/fuzz/fuzz_registry.cpp "${sources[@]}" -lutil -lpthread \
  -o "build-libfuzzer/$target"
# The start inputs into the corpus.
RELAYTOOL_FUZZ_CORPUS="build-libfuzzer/corpus-$target" "build-libfuzzer/$target" -runs=0 \
  "build-libfuzzer/corpus-$target" >/dev/null 2>&1 || true
echo "built build-libfuzzer/$target; corpus build-libfuzzer/corpus-$target"
