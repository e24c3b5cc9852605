#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# asking apt only for what is missing.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qt6-translations-l10n
  libreoffice-calc libreoffice-dev libreoffice-dev-common
  libreoffice-l10n-zh-cn  # Calc's own menus in Chinese on a Chinese desktop
  fonts-noto-cjk
  libx11-dev libxcb1-dev
  xvfb xauth x11-utils
  xdg-utils
  zip unzip  # the tests write parts into workbook packages
)

# One query for the whole list: every start of run.sh pays for this check.
# Packages dpkg has never heard of are simply absent from the answer.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
