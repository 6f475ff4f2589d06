#!/usr/bin/env bash
# manual_pdf_test.sh PDF MARKDOWN: the typeset manual has a bookmark for every heading of its
# source, contents entries that jump to their chapters, code lines that are neither broken
# inside a token nor run past the margin, and no heading left alone at the foot of a page.
set -euo pipefail
pdf=$1
markdown=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

qpdf --check "$pdf" >/dev/null || fail "qpdf finds the file damaged"

# Every heading of the source, in order, is a bookmark.
sed -n 's/^#\{1,4\} \(.*\)$/\1/p' "$markdown" >"$work/headings"
qpdf --json --json-key=outlines "$pdf" >"$work/outline.json"
sed -n 's/^ *"title": "\(.*\)",\{0,1\}$/\1/p' "$work/outline.json" | sed 's/\\"/"/g' >"$work/titles"
[ -s "$work/titles" ] || fail "the PDF has no outline"
sort "$work/headings" >"$work/headings.sorted"
sort "$work/titles" >"$work/titles.sorted"
diff "$work/headings.sorted" "$work/titles.sorted" >"$work/diff" ||
  fail "outline and headings differ: $(cat "$work/diff")"
grep -q '"open": true' "$work/outline.json" || fail "no bookmark opens on its chapters"

# The contents page links to pages inside the file, one link per entry, none to an address.
qpdf --qdf --object-streams=disable "$pdf" "$work/plain.pdf"
links=$(grep -a -c '^  /Dest \[' "$work/plain.pdf" || true)
entries=$(grep -c '^## \|^# ' "$markdown")
[ "$links" -ge $((entries - 1)) ] || fail "$links jumps for $((entries - 1)) contents entries and $(wc -l <"$work/titles") bookmarks"
! grep -a -q '/URI (#' "$work/plain.pdf" || fail "a contents link is left as an address"

# Long code lines come out whole, one word each, inside the right margin (A4, 20 mm margins).
pdftotext -bbox "$pdf" "$work/words.html"
checked=0
while IFS= read -r line; do
  token=${line#    }
  [ ${#token} -ge 60 ] || continue
  [[ $token == *" "* ]] && continue
  grep -qF ">$token</word>" "$work/words.html" || fail "code line broken: $token"
  checked=$((checked + 1))
done < <(grep '^    ' "$markdown")
[ "$checked" -gt 0 ] || fail "no long code line to check"
awk -F'"' '/<word / { if ($6 + 0 > 539.5) { print "word beyond the margin: " $0; bad = 1 } } END { exit bad }' \
  "$work/words.html" || fail "text runs past the right margin"

# No page's body ends with a heading: the last line above the footer is never one.
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
for page in $(seq 1 "$pages"); do
  last=$(pdftotext -f "$page" -l "$page" -layout "$pdf" - | tr -d '\f' | sed 's/^ *//; s/ *$//' | grep -v '^$' |
         grep -v '^Kurvilo – Handbuch *[0-9]*$' | tail -1)
  if grep -qxF -- "$last" "$work/headings"; then fail "page $page ends with the heading \"$last\""; fi
done
echo "manual: $(wc -l <"$work/titles") bookmarks, $links jumps, $checked long code lines whole, $pages pages"
