#!/usr/bin/env bash
# Times rohwand against gawk doing the same transformation of the same raw file in one run,
# checks that both wrote the same log, and prints the ratio of their times.
# usage: rohwand_vs_gawk.sh <rohwand> <rohwand_rawgen> [lines] [work folder]
set -euo pipefail
rohwand=$1
rawgen=$2
lines=${3:-10000000}
work=${4:-${TMPDIR:-/tmp}/rohwand-bench}
mkdir -p "$work"
export TZ=Europe/Berlin LC_ALL=C

raw=$work/raw.txt
if [ ! -f "$raw" ] || [ "$(wc -l < "$raw")" -ne "$lines" ]; then
  echo "generating $lines raw lines in $raw"
  "$rawgen" "$raw" "$lines"
fi
cat > "$work/config.txt" <<'CFG'
Name;Formel;
Separator=59
Halb;X1*0.5;
Diff;X3-Z3;
Summe;Y3+X2;
CFG
# The same columns in awk: decimal commas, lines with at least 8 separators, local time via mktime.
cat > "$work/convert.awk" <<'AWK'
BEGIN { FS = ";"; print "Datum;Zeit;Halb;Diff;Summe" }
{
  gsub(/,/, ".")
  if (NF < 8) next
  split($1, d, /[. :]/)
  t = mktime(d[3] " " d[2] " " d[1] " " d[4] " " d[5] " " d[6])
  x1 = $2 + 0; x2 = $3 + 0; x3 = $4 + 0
  halb = x1 * 0.5; diff = x3 - z3; summe = summe + x2
  printf "%s;%f;%f;%f\n", strftime("%d.%m.%Y;%H:%M:%S", t), halb, diff, summe
  z3 = x3
}
AWK

seconds() { date +%s.%N; }
cat "$raw" > /dev/null   # both read a page-cached file

t0=$(seconds)
"$rohwand" "$raw" "$work/config.txt" "$work/rohwand.csv" > /dev/null < /dev/null
t1=$(seconds)
gawk -f "$work/convert.awk" "$raw" > "$work/gawk.csv"
t2=$(seconds)

if cmp -s "$work/rohwand.csv" "$work/gawk.csv"; then same="identical"; else same="DIFFERENT"; fi
gawk -v t0="$t0" -v t1="$t1" -v t2="$t2" -v n="$lines" -v same="$same" 'BEGIN {
  r = t1 - t0; g = t2 - t1
  printf "rohwand: %d raw lines, 3 formula columns\n", n
  printf "  rohwand %.2f s, gawk %.2f s, logs %s\n", r, g, same
  printf "  rohwand / gawk time ratio: %.3f (goal at most 0.5, aim 0.1)\n", r / g
}'
