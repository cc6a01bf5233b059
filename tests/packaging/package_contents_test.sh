#!/bin/sh
# Builds the Debian package and checks what it holds and depends on.
# Usage: package_contents_test.sh BUILD_DIR
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/quippa_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/quippa ./usr/bin/quippa-markdown \
    ./usr/share/applications/io.github.quippa.Quippa.desktop \
    ./usr/share/metainfo/io.github.quippa.Quippa.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/io.github.quippa.Quippa.svg \
    ./usr/share/icons/hicolor/48x48/apps/io.github.quippa.Quippa.png \
    ./usr/share/man/man1/quippa.1.gz ./usr/share/man/man1/quippa-markdown.1.gz; do
    echo "$contents" | grep -qx "$path" || fail "missing $path"
done
echo "$contents" | grep -q "^./usr/lib/.*quippa/libquippa_webview.so$" ||
    fail "missing the answer view's web engine library"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6webenginewidgets6 libqt6network6 libicu72 libqt6svg6; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
echo "package: ok"
