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
# Every page of the report holds body text, and its footer lies in the page's bottom
# band (a blank page once came before the line lists, its footer placed as on a
# landscape page).
report="$work/survey3d/Output/Version_1/survey3d_UTM31_V1.pdf"
if ! pdftotext -bbox "$report" "$work/report.html" 2>/dev/null; then
  echo "pdftotext cannot read the report"
  exit 1
fi
if ! python3 - "$work/report.html" <<'PYTHON'
import re, sys
html = open(sys.argv[1], encoding="utf-8").read()
bad = []
pages = re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', html, re.S)
for number, (width, height, body) in enumerate(pages, 1):
    width, height = float(width), float(height)
    words = [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in
             re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', body)]
    # The header line near the top, the footer in the bottom half inch; the body between.
    if not any(50 <= y0 and y1 <= height - 36 for x0, y0, x1, y1, w in words):
        bad.append("page %d (%gx%g) has no body text" % (number, width, height))
    footer = [w for x0, y0, x1, y1, w in words if y0 >= height - 36]
    if not footer:
        bad.append("page %d (%gx%g) has no footer in its bottom band" % (number, width, height))
    off = [w for x0, y0, x1, y1, w in words if x1 > width + 0.5 or y1 > height + 0.5 or x0 < -0.5 or y0 < -0.5]
    if off:
        bad.append("page %d has text off the page: %s" % (number, " ".join(off[:5])))
if not pages:
    bad.append("no pages")
print("\n".join(bad) if bad else "%d pages with body text and footer" % len(pages))
sys.exit(1 if bad else 0)
PYTHON
then
  exit 1
fi
echo "PDF report and map written, exit status 0"
