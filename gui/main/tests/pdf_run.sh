#!/usr/bin/env bash
# The program itself on a copy of the example 3D project with the PDF report and
# PDF map switched on: it must write both and exit 0 (an offscreen application
# destroyed among the exit handlers once crashed it after a successful run).
#   pdf_run.sh KORVATEL_PROGRAM SOURCE_DIR
set -u
program=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/examples/survey3d" "$work/"
project="$work/survey3d/survey3d.kvprj"
sed -i 's/^output_report_pdf=0/output_report_pdf=1/; s/^output_map_pdf=0/output_map_pdf=1/' "$project"
"$program" --run "$project" > "$work/run.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  cat "$work/run.log"
  echo "korvatel --run exited with $status"
  exit 1
fi
for file in survey3d_UTM31_V1.pdf survey3d_UTM31_V1_map.pdf; do
  if [ ! -s "$work/survey3d/Output/Version_1/$file" ]; then
    echo "missing $file"
    exit 1
  fi
done
echo "PDF report and map written, exit status 0"
