#!/usr/bin/env bash
# Installs the Debian packages Kismo needs, when any of them is missing:
#   install-deps.sh run    what building and running need (tools/deps/run.list)
#   install-deps.sh test   that and everything the tests use (every list)
# Runs apt-get through sudo only when not root, and waits for another
# apt-get to finish instead of failing on its lock.
set -euo pipefail
cd "$(dirname "$0")/deps"

case "${1:-test}" in
  run) lists=(run.list) ;;
  test) lists=(*.list) ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

mapfile -t packages < <(sed -e 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d')

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=1800 -qq)
echo "Installing: ${missing[*]}"
"${apt[@]}" update
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
