#!/usr/bin/env bash
# The program's two forms and its desktop entry: --help names both, the batch
# command runs the 3D example with no display at all, and desktop-file-validate
# accepts the entry.
#   program_entry.sh KORVATEL_PROGRAM SOURCE_DIR
set -u
program=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

usage=$("$program" --help) || fail "korvatel --help failed"
grep -qF "korvatel [PROJECT.kvprj]" <<<"$usage" || fail "--help does not name the window form"
grep -qF "korvatel --run PROJECT.kvprj [--version N]" <<<"$usage" || fail "--help does not name the batch form"

cp -r "$source_dir/examples/survey3d" "$work/"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" \
  "$program" --run "$work/survey3d/survey3d.kvprj" > "$work/run.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  cat "$work/run.log"
  fail "korvatel --run without a display exited with $status"
fi

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$source_dir/gui/main/desktop/korvatel.desktop" || fail "the desktop entry is not valid"
else
  fail "desktop-file-validate is missing (scripts/setup installs desktop-file-utils)"
fi
echo "program entry: ok"
