#!/usr/bin/env bash
# scripts/install-deps.sh: installs the Debian packages that build, test and run the system, and
# the page check's npm package (npm ci in scripts/a11y, which refuses a download whose checksum
# differs from the lock file's). Safe to run twice: apt-get skips what is already installed.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libboost1.81-dev libcurl4-openssl-dev libpcre2-dev libsodium-dev libgumbo-dev
  zlib1g-dev libisal-dev libbrotli-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3-aiosmtpd wrk sqlite3 curl nginx
  clang-format
  chromium fonts-liberation
)
# Chromium recommends fonts-liberation, which --no-install-recommends leaves out: the pages' Arial
# is its Liberation Sans, as the layout checks expect. The page check's axe-core comes from npm
# (scripts/a11y/package-lock.json pins its version and checksum); Debian's nodejs and npm are
# installed where no npm is found.
if ! command -v npm >/dev/null 2>&1; then packages+=(nodejs npm); fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
(cd "$(dirname "$0")/a11y" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
