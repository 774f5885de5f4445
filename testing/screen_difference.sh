# Sourced by the tests that find a window on a screenshot of a desktop
# whose compositor lists it nowhere (layer surfaces).

# difference_box EMPTY SHOT: the box, as WIDTHxHEIGHT+X+Y, of the pixels in
# which SHOT differs from EMPTY; nothing when none differ.
difference_box() {
  local box
  # A black border first: the bounding box trims the colour of the corner,
  # which must be "no difference" even when the window sits in a corner.
  box=$(convert "$1" "$2" -compose difference -composite -threshold 0 \
    -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ && ${BASH_REMATCH[1]} != 0 ]] || return 0
  echo "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$((BASH_REMATCH[3] - 1))+$((BASH_REMATCH[4] - 1))"
}
