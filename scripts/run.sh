#!/usr/bin/env bash
# scripts/run.sh: sets up a fresh machine, builds the server (only what it serves), creates the
# site's database and settings on first start, and serves the site.
# Usage: scripts/run.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
./scripts/install-deps.sh
# Only the server and its libraries: the tests and benchmarks are scripts/test.sh's.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESERVATIONS_BENCHMARKS=OFF
cmake --build build --target pelko
config="$PWD/pelko.conf"
if [ ! -f site/database/Reservation.mdb ]; then
  ./build/pelko init --site site --config "$config"
fi
exec ./build/pelko serve --site site --port "$port" --config "$config"
