#!/usr/bin/env bash
# Checks that includes run one way only: an engine module includes only the modules before it
# in engine/CMakeLists.txt (core includes no other), the engine never includes game code, and
# state/ includes no other game folder. Exit status 1 lists every include that runs upward.
set -euo pipefail
cd "$(dirname "$0")/.."
modules=(core data store physics nav anim audio input render ui kits platform)
game="state level transform enemies objectives menus shop"
bad=0
report() { echo "check-layers: $1"; bad=1; }

# Project includes of one file: the path inside the quotes.
includes() { grep -hoE '^#include "[^"]+"' "$1" | sed -E 's/#include "([^"]+)"/\1/' || true; }

for i in "${!modules[@]}"; do
  m=${modules[$i]}
  [ -d "engine/$m" ] || continue
  allowed=("${modules[@]:0:$((i + 1))}")
  while IFS= read -r f; do
    while IFS= read -r inc; do
      case "$inc" in
        engine/*)
          other=${inc#engine/}; other=${other%%/*}
          ok=0
          for a in "${allowed[@]}"; do [ "$a" = "$other" ] && ok=1; done
          [ $ok -eq 1 ] || report "$f includes $inc (engine/$m may include only: ${allowed[*]})"
          ;;
        *)
          top=${inc%%/*}
          for g in $game; do [ "$g" = "$top" ] && report "$f includes game code $inc"; done
          ;;
      esac
    done < <(includes "$f")
  done < <(find "engine/$m" -name '*.hpp' -o -name '*.cpp')
done

while IFS= read -r f; do
  while IFS= read -r inc; do
    top=${inc%%/*}
    for g in $game; do
      [ "$g" != state ] && [ "$g" = "$top" ] && report "$f includes $inc (state/ includes no other game folder)"
    done
  done < <(includes "$f")
done < <(find state -name '*.hpp' -o -name '*.cpp')

[ $bad -eq 0 ] && echo "check-layers: every include runs downward"
exit $bad
