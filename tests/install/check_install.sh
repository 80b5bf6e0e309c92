#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what a desktop reads of it: the desktop entry validates,
# the MIME type file is well formed and names both extensions, and every icon in the theme folders is there and
# is the build's picture of the window icon.
#   check_install.sh BUILD-FOLDER
set -euo pipefail

build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cmake --install "$build" --prefix "$stage" >/dev/null
share=$stage/share

test -x "$stage/bin/vorlatine"
desktop-file-validate "$share/applications/vorlatine.desktop"
xmllint --noout "$share/mime/packages/vorlatine.xml"
grep -q 'pattern="\*.vorlatine"' "$share/mime/packages/vorlatine.xml"
grep -q 'pattern="\*.vorlafont"' "$share/mime/packages/vorlatine.xml"
for size in 48 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/vorlatine.png
  # A PNG of that size: the signature, then the header chunk's width and height.
  test "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a
  test "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "$size $size"
  # The build's picture of the window icon, whose pixels tests_app compares with the window's.
  cmp "$icon" "$build/install/icons/$size/vorlatine.png"
done
echo "installed into $stage: desktop entry, MIME types and icons check out"
