#!/usr/bin/env bash
# Regenerates consoledata/font.png from Debian's DejaVu Sans Mono (fonts-dejavu-core)
# with FreeType (libfreetype-dev) and libpng: consoledata/make_font.sh [FONT.ttf]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
font=${1:-/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cc -std=c99 -O2 -Wall -Wextra -o "$tmp/make_font" "$here/make_font.c" \
  $(pkg-config --cflags --libs freetype2 libpng)
"$tmp/make_font" "$font" "$here/font.png"
echo "wrote $here/font.png"
