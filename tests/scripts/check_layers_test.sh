#!/usr/bin/env bash
# The floor check on small source trees: a clean tree passes; one planted upward include (a
# ground floor or the desk reaching up, a subsystem reaching into the shell or app, the shell
# reaching into app) fails the check, which names its file, line and include and nothing else.
# Usage: check_layers_test.sh PATH/TO/check_layers.sh
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A tree in which every floor includes only what it may: own folder, folders below, the
# standard library, and a file beside it.
make_clean_tree() {
  local t=$1
  mkdir -p "$t"/src/{platform/gfx,ui,model,desk,shell,render,tools,app}
  printf '#pragma once\n#include <vector>\n#include "platform/gfx/dc.h"\n' >"$t/src/platform/gfx/bitmap.h"
  printf '#pragma once\n#include <cstdint>\n' >"$t/src/platform/gfx/dc.h"
  printf '#include "ui/ui.h"\n#include "platform/gfx/dc.h"\n#include "local.h"\n' >"$t/src/ui/ui.cpp"
  printf '#pragma once\n// #include "shell/commented_out.h" is no include\n' >"$t/src/ui/ui.h"
  printf '#include "model/scene.h"\n#include "ui/ui.h"\n#include <platform/gfx/dc.h>\n' >"$t/src/model/scene.cpp"
  printf '#pragma once\n#include "platform/gfx/bitmap.h"\n' >"$t/src/model/scene.h"
  printf '#pragma once\n#include "model/scene.h"\n#include "ui/ui.h"\n' >"$t/src/desk/desk.h"
  printf '#include "desk/desk.h"\n#include "platform/gfx/dc.h"\n#include <vector>\n' >"$t/src/desk/desk.cpp"
  printf '#include "render/render.h"\n#include "model/scene.h"\n#include "shell/shell.h"\n' >"$t/src/shell/shell.cpp"
  printf '#include "render/render.h"\n#include "tools/tool.h"\n#include "desk/desk.h"\n' >"$t/src/render/render.cpp"
  printf '#pragma once\n#include "render/render.h"\n#include "model/scene.h"\n' >"$t/src/tools/tool.h"
  printf '#include "shell/shell.h"\n#include "app/startup.h"\n#include "tools/tool.h"\n' >"$t/src/app/main.cpp"
}

clean="$work/clean"
make_clean_tree "$clean"
if ! out=$("$check" "$clean" 2>&1); then fail "a clean tree is refused: $out"; fi

# Each case plants one include as line 3 of a file: file, include line.
cases=(
  'src/ui/ui.cpp|#include "shell/main_window.h"'
  'src/ui/ui.h|#include <render/render_window.h>'
  'src/platform/gfx/dc.h|#include "ui/ui.h"'
  'src/platform/gfx/bitmap.h|#include "model/scene.h"'
  'src/model/scene.h|#include "tools/tool_state.h"'
  'src/model/scene.cpp|  #  include "app/main.h"'
  'src/model/scene.h|#include "desk/desk.h"'
  'src/desk/desk.h|#include "render/render.h"'
  'src/desk/desk.cpp|#include "shell/main_menu.h"'
  'src/desk/desk.cpp|#include <app/startup.h>'
  'src/render/render.cpp|#include "shell/main_menu.h"'
  'src/tools/tool.h|#include "app/startup.h"'
  'src/shell/shell.cpp|#include "app/startup.h"'
)
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  file=${c%%|*}
  include=${c#*|}
  tree="$work/case$n"
  make_clean_tree "$tree"
  # The planted include becomes line 3.
  { head -n 2 "$tree/$file"; echo "$include"; tail -n +3 "$tree/$file"; } >"$tree/x" && mv "$tree/x" "$tree/$file"
  if out=$("$check" "$tree" 2>/dev/null); then
    fail "$file with $include passes"
    continue
  fi
  named=$(grep -c . <<<"$out")
  grep -qF "$file:3:$include" <<<"$out" || fail "$file with $include: not named in: $out"
  [ "$named" = 1 ] || fail "$file with $include: more than the planted include named: $out"
done

if [ "$failures" = 0 ]; then echo "check_layers: clean tree and ${#cases[@]} planted includes as expected"; fi
[ "$failures" = 0 ]
