#!/usr/bin/env bash
# scripts/check_layers.sh [ROOT [FLOOR...]]: checks that the floors of ROOT/src (default: this
# repository) include nothing from the floors above them (see src/README.md):
#   src/platform      only src/platform
#   src/ui            only src/ui and src/platform
#   src/model         only src/model, src/ui and src/platform
#   src/desk          only src/desk, src/model, src/ui and src/platform
#   the subsystems    nothing of src/shell or src/app (every other folder of src is a subsystem)
#   src/shell         nothing of src/app
# FLOOR names the floors to check (platform, ui, model, desk, subsystems, shell; default all).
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
named_floors=(platform ui model desk shell app)

found=0
# report DIR RULE FORBIDDEN...: the includes in src/DIR that name one of the FORBIDDEN folders,
# each printed with the rule.
report() {
  local dir=$1 rule=$2; shift 2
  [ -d "src/$dir" ] && [ "$#" -gt 0 ] || return 0
  local alternatives hits
  alternatives=$(IFS='|'; echo "$*")
  hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($alternatives)/" "src/$dir" || true)
  [ -n "$hits" ] || return 0
  while IFS= read -r hit; do
    echo "$hit   ($rule)"
  done <<<"$hits"
  found=1
}

# check FLOOR ALLOWED...: the includes in src/FLOOR that name a folder of src outside ALLOWED.
check() {
  local floor=$1; shift
  local above=() f a ok
  for f in "${folders[@]}"; do
    ok=0
    for a in "$floor" "$@"; do [ "$f" = "$a" ] && ok=1; done
    [ "$ok" = 1 ] || above+=("$f")
  done
  local allowed="$floor${*:+ $*}"
  report "$floor" "src/$floor may include only ${allowed// /, }" "${above[@]}"
}

# The folders that are no named floor: the subsystems.
subsystems() {
  local f n named
  for f in "${folders[@]}"; do
    named=0
    for n in "${named_floors[@]}"; do [ "$f" = "$n" ] && named=1; done
    [ "$named" = 1 ] || echo "$f"
  done
}

shift $(( $# > 0 ? 1 : 0 ))
floors=("${@:-platform ui model desk subsystems shell}")
floors=(${floors[*]})
for floor in "${floors[@]}"; do
  case $floor in
    platform) check platform ;;
    ui) check ui platform ;;
    model) check model ui platform ;;
    desk) check desk model ui platform ;;
    subsystems)
      for s in $(subsystems); do report "$s" "a subsystem includes nothing of shell or app" shell app; done ;;
    shell) report shell "src/shell includes nothing of app" app ;;
    *) echo "check_layers: no floor $floor" >&2; exit 2 ;;
  esac
done

if [ "$found" = 1 ]; then
  echo "check_layers: a floor includes from a floor above it (src/README.md)." >&2
  exit 1
fi
