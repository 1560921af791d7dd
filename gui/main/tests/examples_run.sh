#!/usr/bin/env bash
# The program itself on copies of the example 2D, circle and 4D base projects:
# each run must exit 0 and write its text report and P1/90 file.
#   examples_run.sh KORVATEL_PROGRAM SOURCE_DIR
set -u
program=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for example in lines2d circle base4d; do
  cp -r "$source_dir/examples/$example" "$work/"
  rm -rf "$work/$example/$example.db" "$work/$example/Output"
  "$program" --run "$work/$example/$example.kvprj" > "$work/$example.log" 2>&1
  status=$?
  if [ $status -ne 0 ]; then
    cat "$work/$example.log"
    echo "korvatel --run $example exited with $status"
    exit 1
  fi
  for file in ${example}_UTM31_V1.txt ${example}_UTM31_V1.P190; do
    if [ ! -s "$work/$example/Output/Version_1/$file" ]; then
      echo "missing $file"
      exit 1
    fi
  done
done
echo "2D, circle and 4D base examples run, exit status 0"
