# A folder to run build/kismo in under a Wayland compositor: the program with
# the Wayland window layer beside it, its own registry with the server
# registered, and databases made by strfile: three fortunes (`mixed`), a
# single one (`one`, for windows that must look alike) and one of 300 lines
# (`long`, taller than any screen). Source it.

# make_wayland_app BUILD_DIR FOLDER: fills FOLDER (app/ and fortunes/) and
# exports KISMO_REGISTRY; the program is FOLDER/app/kismo.
make_wayland_app() {
  local build=$1 folder=$2
  wayland_app=$folder
  mkdir -p "$folder/app" "$folder/fortunes"
  cp "$build/kismo" "$build/libkismo-wayland.so" "$folder/app/"
  export KISMO_REGISTRY=$folder/registry.ini
  "$build/kismo-regsvr" "$build/libzelnor.so" >/dev/null || return 1
  printf 'Fish & chips\n%%\nTom & Jerry\nand friends\n%%\nA third fortune, a longer one\n%%\n' \
    >"$folder/fortunes/mixed"
  printf 'The only fortune here,\nalways the same one.\n%%\n' >"$folder/fortunes/one"
  { seq -f 'Line %g of a fortune too long for any screen' 300; echo %; } >"$folder/fortunes/long"
  local text
  for text in mixed one long; do
    strfile -s "$folder/fortunes/$text" "$folder/fortunes/$text.dat" || return 1
    # The index layout Kismo reads is version 1.
    printf '\x00\x00\x00\x01' | dd of="$folder/fortunes/$text.dat" bs=1 count=4 conv=notrunc status=none
  done
}

# write_wayland_ini SHOWPOSITION [AUTOEXIT]: one font and colours, so that
# every window of one fortune looks the same.
write_wayland_ini() {
  printf '[Kismo]\nFortuneDir=%s\nShowPosition=%s\nAutoExit=%s\nFontName=DejaVu Sans\nFontSize=12\nBackColour=00E0FFFF\nFontColour=00000000\n' \
    "$wayland_app/fortunes" "$1" "${2:-0}" >"$wayland_app/app/kismo.ini"
}

# box_numbers WxH+X+Y: the box as X Y RIGHT BOTTOM.
box_numbers() {
  [[ $1 =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} $((BASH_REMATCH[3] + BASH_REMATCH[1])) $((BASH_REMATCH[4] + BASH_REMATCH[2]))"
}
