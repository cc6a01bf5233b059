#!/bin/sh
# Installs the build into a temporary prefix and checks the tree as a desktop
# and a package manager would see it.
# Usage: installed_tree_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "installed tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
id=io.github.quippa.Quippa
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo" >/dev/null || appstreamcli validate --no-net "$metainfo"

# Every program and icon the desktop entry names is installed.
for program in $(sed -n 's/^\(Try\)\{0,1\}Exec=\([^ ]*\).*/\2/p' "$desktop" | sort -u); do
    [ -x "$prefix/bin/$program" ] || fail "the desktop entry runs $program, which is not installed"
done
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a ${size}px PNG"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# The installed programs run, and their man pages render.
"$prefix/bin/quippa" --version | grep -q '^quippa [0-9]' || fail "quippa --version"
# The answer view's web engine, which the program loads from its own library folder.
ls "$prefix"/lib*/quippa/libquippa_webview.so "$prefix"/lib/*/quippa/libquippa_webview.so \
    2>/dev/null | grep -q . || fail "the answer view's web engine library is not installed"
echo '*a*' | "$prefix/bin/quippa-markdown" | grep -qx '<p><em>a</em></p>' || fail "quippa-markdown"
for page in quippa quippa-markdown; do
    file="$prefix/share/man/man1/$page.1.gz"
    warnings=$(zcat "$file" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
    text=$(MANWIDTH=80 man -l "$file")
    echo "$text" | grep -q "^NAME" || fail "man page $page has no NAME section"
    echo "$text" | grep -q "^       $page - " || fail "man page $page does not name itself"
    echo "$text" | grep -q "^SEE ALSO" || fail "man page $page has no SEE ALSO section"
done
echo "installed tree: ok"
