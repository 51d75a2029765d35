#!/usr/bin/env bash
# Makes a Debian 12 machine ready and builds the project into build/.
# Installs only the packages that are missing (apt-get update only when something must be
# installed), then configures and builds. Safe to run again.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${QV_BUILD_DIR:-$here/build}"

packages=(
  cmake ninja-build g++ pkg-config binutils
  libgtest-dev libbenchmark-dev
  libsqlite3-dev libicu-dev
  libcairo2-dev libpango1.0-dev fonts-arphic-uming fonts-liberation2
  libcups2-dev
  cups-daemon cups-client cups-core-drivers
  nlohmann-json3-dev
  binutils-mingw-w64-x86-64
  ghostscript
  poppler-utils shared-mime-info
  clang-14 libclang-rt-14-dev
  libcpp-httplib-dev
  chromium
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir"

# The browser tests' packages (Playwright's driver, pinned in its lock file), installed again only
# when the lock file is newer. Node and npm come from the machine's own Node installation, not
# from Debian (whose npm conflicts with it).
browser_tests="$here/tests/browser"
if [[ ! -d "$browser_tests/node_modules" || "$browser_tests/package-lock.json" -nt "$browser_tests/node_modules" ]]; then
  if ! command -v npm >/dev/null; then
    echo "setup: npm is missing: install Node.js 20 with npm to run the browser tests" >&2
    exit 1
  fi
  npm ci --prefix "$browser_tests" --no-audit --no-fund >/dev/null
  touch "$browser_tests/node_modules"
fi
