#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when missing.
# Every name is a real package that dpkg reports installed once it is there, so a machine
# that has everything runs no package manager at all, and a normal user with everything
# installed can build and test; only a missing package asks for root.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev
  # Qt's own translations (qtbase_fr.qm, qtbase_pl.qm): the standard buttons, file dialogs
  # and edit menus in the program's language
  qt6-translations-l10n
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation2 fonts-wine
  # the window smoke run and the journeys: a virtual X server, its authority file, a tool
  # that gives X input, and a reader of the programs' JSON lines
  xvfb xauth xdotool jq
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
