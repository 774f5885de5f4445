#!/usr/bin/env bash
# Builds Kismo's Debian package from a build folder of its own, configured
# for the prefix /usr, with only the programs and libraries that get
# installed (built like the main build, then stripped). The package ships
# the machine-wide registry entry of the server, the default settings in
# /etc/xdg/kismo, and maintainer scripts that keep the fortune collection
# /var/lib/kismo/fortunes (ours and a version-1 copy of the distribution's)
# up to date through a dpkg trigger.
#
#   tools/make-deb.sh [BUILD_DIR] [JOBS]     (the package lands in BUILD_DIR)
#
# KISMO_MAINTAINER sets the Maintainer field ("Name <address>"); by default
# DEBFULLNAME and DEBEMAIL, as Debian's own tools take them.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build-deb}
jobs=${2:-2}
debian="$source_dir/data/debian"

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKISMO_INSTALLED_FORTUNE_DIR=/var/lib/kismo/fortunes >/dev/null
cmake --build "$build_dir" --target kismo_programs -j "$jobs"
build_dir=$(cd "$build_dir" && pwd)

version=$(sed -n 's/^project(Kismo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
architecture=$(dpkg --print-architecture)
maintainer=${KISMO_MAINTAINER:-"${DEBFULLNAME:-Kismo developers} <${DEBEMAIL:-kismo@packages.invalid}>"}

root="$build_dir/package-root"
rm -rf "$root"
DESTDIR="$root" cmake --install "$build_dir" >/dev/null

# Binaries without their symbols (the embedded type library and version
# block live in sections of their own and stay).
while IFS= read -r file; do
  strip --strip-unneeded --remove-section=.comment "$file"
done < <(find "$root" -type f \( -path '*/bin/*' -o -name '*.so' \))

# Documentation the Debian way: compressed manual pages and changelog, the
# licence in the copyright file.
doc="$root/usr/share/doc/kismo"
rm -f "$doc/LICENSE"
gzip -9n "$root"/usr/share/man/man1/*.1
{
  sed '/^@LICENSE_BODY@$/,$d' "$debian/copyright.in"
  sed -e '1,2d' -e 's/^$/./' -e 's/^/ /' "$source_dir/LICENSE"
} >"$doc/copyright"
sed -e "s/@VERSION@/$version/" -e "s/@MAINTAINER@/$maintainer/" \
  -e "s/@DATE@/$(date -R -d "@$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)")/" \
  "$debian/changelog.in" | gzip -9n >"$doc/changelog.gz"

# Control files.
control="$root/DEBIAN"
mkdir -p "$control"
install -m 0755 "$debian/postinst" "$debian/postrm" "$control/"
install -m 0644 "$debian/triggers" "$control/"
(cd "$root" && find etc -type f -printf '/%p\n') >"$control/conffiles"

shlibs="$build_dir/shlibs"
mkdir -p "$shlibs/debian"
printf 'Source: kismo\n\nPackage: kismo\nArchitecture: any\n' >"$shlibs/debian/control"
mapfile -t binaries < <(find "$root" -type f \( -path '*/bin/*' -o -name '*.so' \))
depends=$(cd "$shlibs" && dpkg-shlibdeps -O -l"$root/usr/lib" "${binaries[@]}" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" -e "s/@MAINTAINER@/$maintainer/" \
  -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" "$debian/control.in" >"$control/control"
(cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
  >"$control/md5sums"
chmod 0644 "$control/control" "$control/conffiles" "$control/md5sums"

package="$build_dir/kismo_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
