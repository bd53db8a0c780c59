#!/usr/bin/env bash
# Tells whether this machine builds and runs programs under AddressSanitizer
# and UndefinedBehaviorSanitizer: exits 0 when it does, otherwise prints why
# not and exits 1.
set -uo pipefail
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
printf 'int main() { int* p = new int(1); int v = *p; delete p; return v - 1; }\n' >"$dir/probe.cc"
if ! out="$(c++ -fsanitize=address,undefined -o "$dir/probe" "$dir/probe.cc" 2>&1)"; then
  echo "the compiler cannot build instrumented programs: ${out%%$'\n'*}"
  exit 1
fi
if ! out="$("$dir/probe" 2>&1)"; then
  echo "an instrumented program does not run here: ${out%%$'\n'*}"
  exit 1
fi
