#!/usr/bin/env bash
# The README's command: scripts/run-example computes the 3D example, and the
# segmented corridor, in a fresh copy under build/examples, exits 0 with the files
# listed, and leaves examples/ as it was. Skipped (77) when the tests do not run
# in the build/ folder the script uses.
#   run_example.sh SOURCE_DIR BINARY_DIR
set -u
source_dir=$(cd "$1" && pwd)
binary_dir=$(cd "$2" && pwd)
if [ "$binary_dir" != "$source_dir/build" ]; then
  echo "the build is not in $source_dir/build: scripts/run-example is not tried"
  exit 77
fi
checksums() { (cd "$source_dir" && find examples -type f -print0 | sort -z | xargs -0 md5sum); }
before=$(checksums)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# scripts/run-example [NAME] exits 0 and prints each line given.
run_and_expect() {
  local name=$1
  shift
  "$source_dir/scripts/run-example" $name > "$log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    cat "$log"
    echo "scripts/run-example $name exited with $status"
    exit 1
  fi
  for line in "$@"; do
    if ! grep -qxF "$line" "$log"; then
      cat "$log"
      echo "missing line: $line"
      exit 1
    fi
  done
}
run_and_expect "" "Processing finished." "Project copy: build/examples/survey3d/survey3d.kvprj" \
  "  build/examples/survey3d/Output/Version_1/survey3d_UTM31_V1.P111"
# The segmented corridor writes the 3D example's files.
run_and_expect corridor "Processing finished." "Output files:" \
  "  build/examples/corridor/Output/Version_1/corridor_UTM31_V1.P190" \
  "  build/examples/corridor/Output/Version_1/corridor_UTM31_V1.P111" \
  "  build/examples/corridor/Output/Version_1/corridor_UTM31_V1.kmz" \
  "  build/examples/corridor/Output/Version_1/corridor_UTM31_V1.pointm.shp"
if [ "$(checksums)" != "$before" ]; then
  echo "scripts/run-example changed examples/"
  exit 1
fi
echo "scripts/run-example ran the 3D and corridor examples in build/examples and left examples/ as it was"
