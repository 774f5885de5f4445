#!/usr/bin/env bash
# Builds the Debian package (tools/make-deb.sh) and checks it: lintian must
# report no error, and the package must hold the programs, the private
# libraries, the machine-wide registration naming the server at its final
# place, the default settings as a conffile, and the trigger on the
# distribution's fortune folder.
#
#   tools/package-test.sh [BUILD_DIR] [JOBS]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
package=$("$source_dir/tools/make-deb.sh" "${1:-build-deb}" "${2:-2}" | tail -1)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "lintian $(basename "$package"):"
lintian --fail-on error "$package" 2>/dev/null || fail "lintian reports errors"

contents=$(dpkg-deb -c "$package" | awk '{print $6}')
library=$(grep -m1 '/kismo/libzelnor.so$' <<<"$contents" | sed 's/^\.//')
for file in ./usr/bin/kismo ./usr/bin/kismo-regsvr ./usr/bin/kismo-dispcall ./usr/bin/kismo-fortune-index \
    ./usr/share/kismo/registry.ini ./etc/xdg/kismo/kismo.ini ./usr/share/applications/kismo.desktop \
    ./usr/share/man/man1/kismo.1.gz ./usr/libexec/kismo/refresh-fortunes; do
  grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
[[ -n "$library" ]] || fail "the package lacks libzelnor.so in a private folder"
dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/kismo/registry.ini | grep -qx "InprocServer=$library" ||
  fail "the registry does not name $library"
dpkg-deb -I "$package" conffiles | grep -qx /etc/xdg/kismo/kismo.ini || fail "kismo.ini is no conffile"
dpkg-deb -I "$package" triggers | grep -qx "interest-noawait /usr/share/games/fortunes" ||
  fail "no trigger on the distribution's fortunes"
dpkg-deb --fsys-tarfile "$package" | tar -xO ./etc/xdg/kismo/kismo.ini | grep -qx "FortuneDir=/var/lib/kismo/fortunes" ||
  fail "the default settings do not name the fortune collection"

[[ $failures -eq 0 ]] && echo "package: all checks passed"
exit $((failures > 0))
