#!/usr/bin/env bash
# Checks that the renderer stays within OpenGL ES 3.0 and GLSL ES 3.00, what phones offer.
# The C++ side is held there by the compiler: GL is declared only by <GLES3/gl3.h>, so any
# desktop-only or later call fails to build. Shaders are compiled by the driver at run time,
# so their text is checked here. Exit status 1 lists every finding.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
report() { echo "check-gles3: $1"; bad=1; }

sources=$(find engine app -name '*.cpp' -o -name '*.hpp' | sort)

# 1. GL headers: only the ES 3.0 one (no desktop GL, no extension or ES 3.1/3.2 headers).
while IFS=: read -r file line text; do
  case "$text" in
    *'<GLES3/gl3.h>'*) ;;
    *) report "$file:$line includes $(echo "$text" | sed -E 's/.*#include //') (only <GLES3/gl3.h> is allowed)" ;;
  esac
done < <(grep -nE '^#include <(GL|GLES|GLES2|GLES3|EGL|KHR)/|^#include <SDL_opengl' $sources || true)

# 2. Desktop-only names in code, and GLSL words ES 3.00 dropped inside shader text (the raw
#    strings R"( ... )").
desktop='glPolygonMode|GL_QUADS|GL_POLYGON\b|glMapBuffer\b|GL_BGRA|glClearDepth\b|glDepthRange\b|glDrawBuffer\b|'
desktop+='GL_TEXTURE_1D|GL_TEXTURE_RECTANGLE|GL_CLAMP\b|GL_CLAMP_TO_BORDER|GL_PROGRAM_POINT_SIZE|GL_LINE_SMOOTH|'
desktop+='GL_PRIMITIVE_RESTART\b'
while IFS=: read -r file line text; do
  report "$file:$line uses a name OpenGL ES 3.0 lacks: $(echo "$text" | grep -oE "$desktop" | head -1)"
done < <(grep -nE "$desktop" $sources | grep -vE '^[^:]+:[0-9]+:\s*//' || true)
glsl='gl_FragColor|gl_FragData|texture2D\(|textureCube\(|\bvarying\b|\battribute\b|#extension'
for file in $sources; do
  while IFS=: read -r line text; do
    report "$file:$line: shader text uses what GLSL ES 3.00 lacks: $(echo "$text" | grep -oE "$glsl" | head -1)"
  done < <(awk '/R"\(/ { inside = 1 } inside { print FNR ":" $0 } /\)"/ { inside = 0 }' "$file" | grep -E "$glsl" || true)
done

# 3. Shader version lines: "#version 300 es", and "#version 330 core" only for the desktop
#    fallback, chosen in the one place that knows which context is current.
while IFS=: read -r file line text; do
  while read -r version; do
    case "$version" in
      '#version 300 es') ;;
      '#version 330 core')
        grep -qE 'desktop \?' <<<"$text" || report "$file:$line: a desktop version line not tied to the fallback" ;;
      *) report "$file:$line: shader version other than 300 es: $version" ;;
    esac
  done < <(grep -oE '#version [0-9]+( [a-z]+)?' <<<"$text")
done < <(grep -nE '#version [0-9]' $sources | grep -vE '^[^:]+:[0-9]+:\s*//' || true)

# 4. Every fragment shader states a default float precision (GLSL ES 3.00 has none).
for file in $(grep -lE 'fragment_source\(\)' $sources); do
  fragments=$(grep -cE '^const char\* [a-z_]*fragment_source\(\) \{' "$file" || true)
  precisions=$(grep -cE '^precision (lowp|mediump|highp) float;' "$file" || true)
  [ "$fragments" -le "$precisions" ] ||
    report "$file: $fragments fragment shaders but $precisions 'precision ... float;' lines"
done

exit $bad
