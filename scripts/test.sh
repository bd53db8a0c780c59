#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the C++ suites through CTest, then the JavaScript unit and page tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests

BUILD_DIR="${BLANKO_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${BLANKO_CMAKE_ARGS:-}
cmake --build "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 300

# The C++ suites run once more under AddressSanitizer and
# UndefinedBehaviorSanitizer. A machine whose compiler or kernel cannot run
# instrumented programs says so here and goes on with the other tests.
SAN_DIR="${BUILD_DIR}-sanitize"
echo "test: the C++ suites again under AddressSanitizer and UndefinedBehaviorSanitizer (in $SAN_DIR)"
if why_not="$(bash scripts/sanitizer_probe.sh)"; then
  san_args=()
  # The built-in dictionary is data: embed the one the first build compiled
  # rather than compiling it again with instrumented code.
  dictionary="$(cd "$BUILD_DIR" && pwd)/morphology/data/dictionary"
  [ -d "$dictionary" ] && san_args+=(-DBLANKO_PREBUILT_DICTIONARY="$dictionary")
  cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLANKO_SANITIZE=ON \
    "${san_args[@]}" ${BLANKO_CMAKE_ARGS:-}
  cmake --build "$SAN_DIR"
  ctest --test-dir "$SAN_DIR" --output-on-failure -j "$(nproc)" --timeout 600
else
  echo "test: the sanitizer pass cannot run on this machine: $why_not"
fi

# JavaScript tests live beside the pages as *.test.mjs. The files run in
# parallel, except the real window's, which runs afterwards on its own: a
# WebKit window starting beside a dozen headless browsers can take long to show.
mapfile -t js_tests < <(find ui addin -name '*.test.mjs' -not -path '*/node_modules/*' \
  -not -name 'window_smoke.test.mjs' 2>/dev/null | sort)
if [ "${#js_tests[@]}" -gt 0 ]; then
  BLANKO_BUILD_DIR="$BUILD_DIR" node --test "${js_tests[@]}"
fi
BLANKO_BUILD_DIR="$BUILD_DIR" node --test ui/tests/window_smoke.test.mjs

# Benchmarks run in their quick mode so they keep working.
for bench in "$BUILD_DIR"/bench/blanko-*; do
  [ -x "$bench" ] || continue
  "$bench" --quick >/dev/null
done
node bench/ner_bench.mjs --quick >/dev/null
node bench/ner_pane_load.mjs --runs 1 >/dev/null
node bench/ner_eval.mjs >/dev/null
