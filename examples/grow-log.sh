#!/usr/bin/env bash
# Makes a copy of the example log and appends one row to it every second, continuing its
# minute steps and replaying its values, so that Kurvilo can be watched following a log
# that another program is still writing. Stop it with Ctrl+C.
#
#   examples/grow-log.sh [COPY]        COPY defaults to /tmp/heizung-live.csv
set -euo pipefail

source_log="$(dirname "$0")/heizung.csv"
copy="${1:-${TMPDIR:-/tmp}/heizung-live.csv}"
cp "$source_log" "$copy"

mapfile -t rows < <(tail -n +2 "$source_log")
last_row="${rows[-1]}"
IFS=';' read -r last_date last_time _ <<<"$last_row"
IFS='.' read -r day month year <<<"$last_date"
instant=$(date -d "$year-$month-$day $last_time" +%s)

echo "appending a row a second to $copy (Ctrl+C stops)"
i=0
while true; do
  sleep 1
  instant=$((instant + 60))
  values="${rows[i % ${#rows[@]}]#*;*;}"   # the row's cells after date and time
  printf '%s;%s\n' "$(date -d "@$instant" '+%d.%m.%Y;%H:%M:%S')" "$values" >>"$copy"
  i=$((i + 1))
done
