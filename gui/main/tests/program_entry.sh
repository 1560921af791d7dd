#!/usr/bin/env bash
# The program's two forms and its desktop entry: --help names both, the batch
# command runs the 3D example with no display at all, "korvatel PATH" opens that
# project in the window (its settings name it after SIGTERM), and desktop-file-validate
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

# "korvatel PATH" opens the project in the window; ended by SIGTERM, the window
# still writes its settings: the project is the current and most recent one.
cp -r "$source_dir/examples/survey3d" "$work/window"
project="$work/window/survey3d.kvprj"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/window-config" "$program" "$project" > "$work/window.log" 2>&1 &
pid=$!
# Start-up opens the project at the window's first activation; the window then holds the
# project's lock file.
for _ in $(seq 1 600); do
  [ -e "$work/window/survey3d.lock" ] && break
  kill -0 $pid 2> /dev/null || break
  sleep 0.1
done
[ -e "$work/window/survey3d.lock" ] || { cat "$work/window.log"; fail "the window did not open the project"; }
sleep 1
kill -TERM $pid
for _ in $(seq 1 300); do
  kill -0 $pid 2> /dev/null || break
  sleep 0.1
done
if kill -0 $pid 2> /dev/null; then
  kill -KILL $pid
  fail "the window did not end on SIGTERM"
fi
wait $pid
status=$?
settings="$work/window-config/korvatel/korvatel.ini"
[ $status -eq 0 ] || { cat "$work/window.log"; fail "the window ended by SIGTERM exited with $status"; }
[ -f "$settings" ] || fail "the window wrote no settings file"
grep -qF "$project" "$settings" || { cat "$settings"; fail "the settings do not name the opened project"; }

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$source_dir/gui/main/desktop/korvatel.desktop" || fail "the desktop entry is not valid"
else
  fail "desktop-file-validate is missing (scripts/setup installs desktop-file-utils)"
fi
echo "program entry: ok"
