#!/usr/bin/env bash
# Draws Kismo's icon at the sizes that menus, panels and window lists show:
# data/kismo-small.svg (drawn on a 16-pixel grid) at 16 and 24 pixels,
# data/kismo.svg at 32 and 48. It writes PNGs for the hicolor theme into
# data/icons/ and the same pixels as the words of the X11 window property
# _NET_WM_ICON (width, height, then 0xAARRGGBB pixels row by row, alpha not
# premultiplied) into display/render/window_icon_pixels.inc. Run it after
# changing either drawing; its output is kept in the repository, so a build
# needs no SVG renderer. Needs rsvg-convert (tools/deps/icons.list) and
# ImageMagick's convert.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

inc="$root/display/render/window_icon_pixels.inc"
{
  echo "// Written by tools/make-icons.sh from data/kismo-small.svg and data/kismo.svg; do not edit."
  for size in 16 24 32 48; do
    drawing="$root/data/kismo.svg"
    [ "$size" -le 24 ] && drawing="$root/data/kismo-small.svg"
    png="$root/data/icons/${size}x${size}/kismo.png"
    mkdir -p "$(dirname "$png")"
    rsvg-convert -w "$size" -h "$size" "$drawing" -o "$work/icon.png"
    convert "$work/icon.png" -strip "PNG32:$png"
    echo "// ${size} x ${size}"
    echo "${size}, ${size},"
    convert "$png" -depth 8 rgba:- | od -An -v -tx1 -w4 |
      awk '{ printf "0x%s%s%s%s,%s", $4, $1, $2, $3, (NR % 8 == 0 ? "\n" : " ") }'
  done
} >"$inc"
echo "wrote $inc and data/icons/"
