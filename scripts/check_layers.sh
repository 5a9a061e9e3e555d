#!/usr/bin/env bash
# scripts/check_layers.sh [ROOT [FLOOR...]]: checks that the ground floors of ROOT/src (default: this
# repository) include nothing from the floors above them (see src/README.md):
#   src/platform  only src/platform
#   src/ui        only src/ui and src/platform
#   src/model     only src/model, src/ui and src/platform
# FLOOR names the floors to check (platform, ui, model; default all three).
# Prints every offending include as FILE:LINE: INCLUDE and fails when there is one. Reads the
# sources only; needs no build.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
[ -d src ] || { echo "check_layers: no src folder in $root" >&2; exit 2; }

# The folders of src (one level), each a floor or a subsystem.
folders=()
for d in src/*/; do
  d=${d%/}
  folders+=("${d#src/}")
done

found=0
# check FLOOR ALLOWED...: the includes in src/FLOOR that name a folder of src outside ALLOWED.
check() {
  local floor=$1; shift
  [ -d "src/$floor" ] || return 0
  local above=() f a ok
  for f in "${folders[@]}"; do
    ok=0
    for a in "$floor" "$@"; do [ "$f" = "$a" ] && ok=1; done
    [ "$ok" = 1 ] || above+=("$f")
  done
  [ "${#above[@]}" -gt 0 ] || return 0
  local alternatives
  alternatives=$(IFS='|'; echo "${above[*]}")
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($alternatives)/" "src/$floor" || true)
  [ -n "$hits" ] || return 0
  local allowed="$floor${*:+ $*}"
  while IFS= read -r hit; do
    echo "$hit   (src/$floor may include only ${allowed// /, })"
  done <<<"$hits"
  found=1
}

shift $(( $# > 0 ? 1 : 0 ))
floors=("${@:-platform ui model}")
floors=(${floors[*]})
for floor in "${floors[@]}"; do
  case $floor in
    platform) check platform ;;
    ui) check ui platform ;;
    model) check model ui platform ;;
    *) echo "check_layers: no floor $floor" >&2; exit 2 ;;
  esac
done

if [ "$found" = 1 ]; then
  echo "check_layers: a ground floor includes from a floor above it (src/README.md)." >&2
  exit 1
fi
