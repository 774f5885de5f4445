# A folder to run build/kismo in, for the desktop tests and benchmarks: the
# program with a window plugin beside it, its own registry with the server
# registered, and fortune databases chosen from three: `mixed` (three
# fortunes), `one` (a single fortune, for windows that must look alike) and
# `long` (300 lines, taller than any screen). Source it.

. "$(dirname "${BASH_SOURCE[0]}")/fortune_database.sh"

# kismo_app_ready BUILD_DIR PLUGIN: true when everything the folder needs is
# built.
kismo_app_ready() {
  local part
  for part in kismo kismo-regsvr kismo-fortune-index libzelnor.so "$2"; do
    [[ -e $1/$part ]] || return 1
  done
}

# make_kismo_app BUILD_DIR FOLDER PLUGIN DATABASE...: fills FOLDER (app/ and
# fortunes/) and exports KISMO_REGISTRY; the program is FOLDER/app/kismo.
make_kismo_app() {
  local build=$1 folder=$2 plugin=$3 name
  shift 3
  kismo_app=$folder
  mkdir -p "$folder/app" "$folder/fortunes"
  cp "$build/kismo" "$build/$plugin" "$folder/app/"
  export KISMO_REGISTRY=$folder/registry.ini
  "$build/kismo-regsvr" "$build/libzelnor.so" >/dev/null || return 1
  for name in "$@"; do
    case $name in
      mixed) printf 'Fish & <b>chips</b>\n%%\nTom & Jerry\nand friends\n%%\nA third fortune, a longer one\n%%\n' ;;
      one) printf 'The only fortune here,\nalways the same one.\n%%\n' ;;
      long) seq -f 'Line %g of a fortune too long for any screen' 300; echo % ;;
      *) echo "make_kismo_app: no database $name" >&2; return 1 ;;
    esac >"$folder/fortunes/$name"
    index_fortunes "$build" "$folder/fortunes/$name" || return 1
  done
}

# write_kismo_ini KEY=VALUE...: the program's INI file in the folder last
# made: FortuneDir naming its fortunes, then the settings given.
write_kismo_ini() {
  { printf '[Kismo]\nFortuneDir=%s\n' "$kismo_app/fortunes"; printf '%s\n' "$@"; } >"$kismo_app/app/kismo.ini"
}
