#!/usr/bin/env bash
# korvatel_make_example given an option prints its usage and exits 2, creating nothing
# (it once created a folder named after the option).
#   make_example_usage.sh KORVATEL_MAKE_EXAMPLE
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
for option in --help -h --frobnicate; do
  "$program" "$option" > out.log 2> err.log
  status=$?
  if [ $status -ne 2 ]; then
    echo "korvatel_make_example $option exited with $status"
    exit 1
  fi
  if ! grep -q "^Usage: korvatel_make_example FOLDER" out.log err.log; then
    echo "korvatel_make_example $option printed no usage"
    exit 1
  fi
  if [ -n "$(ls -A | grep -v '^out.log$\|^err.log$')" ]; then
    echo "korvatel_make_example $option created: $(ls -A)"
    exit 1
  fi
done
echo "options give the usage and exit status 2"
