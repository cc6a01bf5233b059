#!/bin/sh
# quippa-markdown --rtf runs its Qt sibling and needs no display.
# Usage: markdown_rtf_command_test.sh QUIPPA_MARKDOWN
set -eu
rtf=$(printf '**b** \342\202\254' | env -u DISPLAY -u WAYLAND_DISPLAY "$1" --rtf --chat 2>/dev/null)
case $rtf in
    "{\\rtf1"*) ;;
    *) echo "not an RTF document: $rtf" >&2; exit 1 ;;
esac
printf "%s\n" "$rtf" | grep -q '\\b b}' || { echo "bold lost: $rtf" >&2; exit 1; }
printf "%s\n" "$rtf" | grep -q '\\u8364?' || { echo "euro sign lost: $rtf" >&2; exit 1; }
