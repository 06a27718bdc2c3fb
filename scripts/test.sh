#!/usr/bin/env bash
# scripts/test.sh: sets up a fresh machine, builds everything (server, tests and benchmark programs,
# which only need to compile here) with AddressSanitizer and UndefinedBehaviorSanitizer, checks the
# tree's conventions (scripts/lint.sh), runs every test and then the page check (every served page
# in headless Chromium with axe-core, scripts/page_check.py). This is the README's test command and
# what CI runs; it fails when the build, the lint step, a test or the page check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRESERVATIONS_SANITIZE=ON -DRESERVATIONS_BENCHMARKS=ON
cmake --build build-test
lint=0
./scripts/lint.sh || lint=$?
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
# Every page as a browser and axe-core see it, on a scratch site of this build's own.
page_check=0
python3 scripts/page_check.py --binary build-test/pelko || page_check=$?
if [ "$lint" -ne 0 ]; then
  echo "scripts/lint.sh: the violations above break the tree's conventions" >&2
  exit "$lint"
fi
if [ "$page_check" -ne 0 ]; then
  echo "scripts/page_check.py: the pages above fail the page check" >&2
  exit "$page_check"
fi
