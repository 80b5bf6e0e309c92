#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what a desktop reads of it: the desktop entry validates,
# offers to open exactly the MIME types the MIME type file defines, starts the installed program and names the
# class of the window that program opens (found on an X server of this script's own, Xvfb); the MIME type file is
# well formed and names both extensions; and every icon in the theme folders is there and is the build's picture
# of the window icon.
#   check_install.sh BUILD-FOLDER
set -euo pipefail

build=$1
stage=$(mktemp -d)
xvfb_pid=
program_pid=
finish() {
  for pid in $program_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$stage"
}
trap finish EXIT

cmake --install "$build" --prefix "$stage" >/dev/null
share=$stage/share
desktop=$share/applications/vorlatine.desktop
mime=$share/mime/packages/vorlatine.xml

# The value of a key of the desktop entry's main group.
entry() {
  awk -F= -v key="$1" '/^\[/ { main = ($0 == "[Desktop Entry]") } main && $1 == key { sub(/^[^=]*=/, ""); print }' \
    "$desktop"
}
# Both sides of a comparison, with what differs.
same() {
  if [[ $2 != "$3" ]]; then
    echo "$1: the desktop entry has \"$2\", the installed files \"$3\"" >&2
    exit 1
  fi
}

test -x "$stage/bin/vorlatine"
desktop-file-validate "$desktop"
xmllint --noout "$mime"
grep -q 'pattern="\*.vorlatine"' "$mime"
grep -q 'pattern="\*.vorlafont"' "$mime"

# MimeType= lists the types the MIME file defines, each once; the order is the entry's own.
listed=$(entry MimeType | tr ';' '\n' | sed '/^$/d' | sort | paste -sd " ")
defined=$(xmllint --xpath "//*[local-name()='mime-type']/@type" "$mime" | grep -o 'type="[^"]*"' |
  sed 's/^type="//; s/"$//' | sort | paste -sd " ")
same MimeType "$listed" "$defined"

# Exec starts the installed program (found on the PATH the desktop gives it, so by its name) with the file.
read -r -a exec <<<"$(entry Exec)"
same "Exec's program" "${exec[0]}" "$(basename "$stage/bin/vorlatine")"
same "Exec's argument" "${exec[*]:1}" "%f"

# StartupWMClass is the class of the window the installed program opens.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$stage/display" >"$stage/xvfb.log" 2>&1 &
xvfb_pid=$!
until [[ -s $stage/display ]]; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$stage/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(tr -d '[:space:]' <"$stage/display")"
mkdir "$stage/application-folder"
APPDATA=$stage/application-folder "$stage/bin/vorlatine" >"$stage/program.log" 2>&1 &
program_pid=$!
if ! window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n 1) || [[ -z $window ]]; then
  echo "the installed program showed no window:" >&2
  cat "$stage/program.log" >&2
  exit 1
fi
# WM_CLASS(STRING) = "instance", "class"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS([A-Z_0-9]*) = "[^"]*", "\([^"]*\)"$/\1/p')
same StartupWMClass "$(entry StartupWMClass)" "$class"

for size in 48 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/vorlatine.png
  # A PNG of that size: the signature, then the header chunk's width and height.
  test "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a
  test "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "$size $size"
  # The build's picture of the window icon, whose pixels tests_app compares with the window's.
  cmp "$icon" "$build/install/icons/$size/vorlatine.png"
done
echo "installed into $stage: desktop entry, MIME types, program, window class and icons check out"
