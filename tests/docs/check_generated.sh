#!/bin/bash
# check_generated.sh SOURCE_DIR CATALOGUE_JSON
# Regenerates docs/error_codes.md and docs/reference/ and diffs them with the committed pages.
set -euo pipefail
src=$1 catalogue=$2
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "$python is not installed: the generated pages cannot be checked"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/anakit-docs.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

"$python" "$src/tools/gen/error_table.py" --header "$src/include/anakit/anakit.h" --out "$work/error_codes.md"
if ! diff -u "$src/docs/error_codes.md" "$work/error_codes.md"; then
  echo "docs/error_codes.md is out of date: run tools/gen/error_table.py (see its header)"
  status=1
fi

if [ ! -f "$catalogue" ]; then
  echo "no entry catalogue at $catalogue: reference pages not checked"
  [ $status -eq 0 ] && exit 77
  exit $status
fi
"$python" "$src/tools/gen/entry_docs.py" --catalogue "$catalogue" --headers "$src/include/anakit/c" \
  --codes "$src/docs/data/codes_seen.txt" --out "$work/reference"
if ! diff -ru "$src/docs/reference" "$work/reference"; then
  echo "docs/reference/ is out of date: run tools/gen/entry_docs.py (see its header)"
  status=1
fi
exit $status
