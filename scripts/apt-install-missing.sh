#!/usr/bin/env bash
# Installs those of the named Debian packages that are not installed, and never upgrades an
# installed package: each package apt would add is taken at the version of the installed
# packages built from the same source, where the archive still has it (a -dev package beside its
# library). When the set still needs an upgrade, nothing is installed and the upgrades are named.
#
#   scripts/apt-install-missing.sh [--simulate] PACKAGE...
#
# --simulate prints the plan (apt-get -s) and installs nothing; it needs no root.
set -euo pipefail

simulate=0
if [ "${1:-}" = "--simulate" ]; then
  simulate=1
  shift
fi
log() { echo "apt-install-missing: $*" >&2; }

installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = "installed" ]; }

missing=()
for package in "$@"; do
  installed "$package" || missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
  log "all installed: $*"
  exit 0
fi

options=(-q --no-upgrade --no-install-recommends)
plan() { LC_ALL=C apt-get -s "${options[@]}" install "$@" 2>&1; }

# The source package of a package version: its "Source:" field without a version, or its name.
source_of() {
  local source
  source="$(apt-cache show "$1=$2" 2>/dev/null | sed -n 's/^Source: \([^ ]*\).*/\1/p' | sed -n 1p)"
  echo "${source:-$1}"
}

# The installed packages' sources and versions, read once.
installed_sources="$(dpkg-query -W -f='${db:Status-Status} ${source:Package} ${Version}\n' 2>/dev/null \
  | awk '$1 == "installed" { print $2, $3 }' | sort -u)"

# The versions of the installed packages built from the source.
installed_versions_of_source() { echo "$installed_sources" | awk -v s="$1" '$1 == s { print $2 }'; }

# A version of the package in the archive that equals an installed version of its source.
sibling_version() {
  local package="$1" version="$2" wanted archived
  archived="$(apt-cache madison "$package" | awk -F'|' '{ gsub(/ /, "", $2); print $2 }')"
  for wanted in $(installed_versions_of_source "$(source_of "$package" "$version")"); do
    [ "$wanted" = "$version" ] && return 1
    if grep -qxF "$wanted" <<<"$archived"; then
      echo "$wanted"
      return 0
    fi
  done
  return 1
}

# Replaces the package's entry in the request (plain or pinned) by package=version.
pin() {
  local kept=() item
  for item in "${request[@]}"; do
    [ "$item" = "$1" ] || [ "${item%%=*}" = "$1" ] || kept+=("$item")
  done
  request=("${kept[@]}" "$1=$2")
}

request=("${missing[@]}")
for _ in 1 2 3 4 5 6; do
  output="$(plan "${request[@]}")" || { echo "$output" >&2; log "apt cannot install: ${request[*]}"; exit 1; }
  pinned=0
  # New packages are "Inst NAME (VERSION ...)", upgrades "Inst NAME [OLD] (NEW ...)".
  while read -r package version; do
    if sibling="$(sibling_version "$package" "$version")"; then
      pin "$package" "$sibling"
      pinned=1
    fi
  done < <(echo "$output" | sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1 \2/p')
  [ "$pinned" -eq 1 ] || break
done

upgrades="$(echo "$output" | sed -n 's/^Inst \([^ ]*\) \[\([^]]*\)\] (\([^ ]*\) .*/\1 \2 -> \3/p')"
if [ -n "$upgrades" ]; then
  log "installing ${missing[*]} would upgrade these installed packages; nothing was installed:"
  echo "$upgrades" | sed 's/^/  /' >&2
  log "upgrade them yourself if you agree (sudo apt-get install --only-upgrade $(echo "$upgrades" | cut -d' ' -f1 | tr '\n' ' '| sed 's/ $//')), then run this again"
  exit 1
fi

log "installing ${request[*]}"
if [ "$simulate" -eq 1 ]; then
  echo "$output"
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -y "${options[@]}" install "${request[@]}" >&2
