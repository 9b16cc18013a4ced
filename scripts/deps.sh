#!/usr/bin/env bash
# Installs the Debian packages Quillpad needs to build, test and run (with sudo when not root).
# Only missing packages are installed.
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libutf8proc-dev
          qt6-base-dev fonts-liberation2 poppler-utils
          dpkg-dev file desktop-file-utils appstream mandoc)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
