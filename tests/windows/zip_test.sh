#!/usr/bin/env bash
# zip_test.sh ZIP LINUX_KURVILO LINUX_ROHWAND EXAMPLES: the portable zip as a Windows user gets
# it, under wine in a private prefix: unpacked into a folder whose path has spaces and an
# umlaut, kurvilo.exe draws examples/heizung.csv in its window (the windows platform plugin on
# Xvfb) with the plot of the Linux build's export of the same view, pixel for pixel; --export
# gives the Linux export's plot pixel for pixel and --export-data its rows, for a log from 1955
# too; an import filter converts through rohwand.exe; the settings file is written in the
# Windows place and read back on the next start.
set -euo pipefail
zip=$1 linux_kurvilo=$2 linux_rohwand=$3 examples=$4
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kurvilo-zip-XXXXXX")
xvfb=
cleanup() {
  WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "zip_test: $*" >&2; exit 1; }

folder="$scratch/Meine Programme/Kurvilo Prüfstand"
mkdir -p "$folder" "$scratch/unpacked"
unzip -q "$zip" -d "$scratch/unpacked"
mv "$scratch"/unpacked/kurvilo-*-windows-x64/* "$folder/"
exe="$folder/kurvilo.exe"

# An X display of its own, there before wine's first process: wine's desktop process, which
# every later window goes through, takes the display it starts with.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")"
unset QT_QPA_PLATFORM QT_QPA_FONTDIR

"$here/../../cmake/wine-prefix.sh" "$scratch/prefix" x11
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'
wineserver -p30 >/dev/null 2>&1 || true
win_path() { winepath -w "$1" 2>/dev/null; }
profile="$WINEPREFIX/drive_c/users/$(id -un)"
[ -d "$profile" ] || fail "no profile folder $profile in the prefix"

# The Linux build with per-user folders of this test alone.
linux() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u USERPROFILE -u TEMP -u TMP \
    HOME="$scratch/linux-home" XDG_CONFIG_HOME="$scratch/linux-home/config" \
    XDG_CACHE_HOME="$scratch/linux-home/cache" "$linux_kurvilo" "$@"
}
mkdir -p "$scratch/linux-home/config/kurvilo"
cp "$examples/heizung.csv" "$examples/pruefstand.dat" "$examples/pruefstand.txt" "$scratch/"

# The plot of a chart image: from x 100 to 10 pixels before its right edge, from the top to
# 170 pixels above its bottom. Fonts differ between the builds; what lies there does not.
plot_of() { # IMAGE WIDTH HEIGHT LEFT TOP OUT
  convert "$1" -crop "$(($2 - 110))x$(($3 - 170))+$(($4 + 100))+$5" +repage "$6"
}
same_plot() { # WINDOWS_PNG LINUX_PNG WHAT
  plot_of "$1" 800 600 0 0 "$scratch/a.png"
  plot_of "$2" 800 600 0 0 "$scratch/b.png"
  differing=$(compare -metric AE "$scratch/a.png" "$scratch/b.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "$3: $differing plot pixels differ from the Linux build's"
}

# --export and --export-data, headless.
wine "$exe" --export "$(win_path "$scratch/win.png")" --size 800x600 "$(win_path "$folder/examples/heizung.csv")" ||
  fail "kurvilo.exe --export failed"
linux --export "$scratch/linux.png" --size 800x600 "$scratch/heizung.csv"
same_plot "$scratch/win.png" "$scratch/linux.png" "--export"

span=(--from "13.01.2026 06:00:00" --to "13.01.2026 18:00:00")
wine "$exe" --export-data "$(win_path "$scratch/win-rows.csv")" "${span[@]}" "$(win_path "$folder/examples/heizung.csv")" ||
  fail "kurvilo.exe --export-data failed"
linux --export-data "$scratch/linux-rows.csv" "${span[@]}" "$scratch/heizung.csv"
grep -q $'\r$' "$scratch/win-rows.csv" || fail "--export-data wrote no CR LF line ends"
tr -d '\r' <"$scratch/win-rows.csv" | cmp -s - "$scratch/linux-rows.csv" ||
  fail "--export-data rows differ from the Linux build's"

# A gauge's record from January 1955, a year the Windows C library converts only by way of
# the calendar's cycle: the Linux build's plot and rows (January keeps UTC+1 in Berlin in the
# zone's history and in the Windows rule of today alike).
awk 'BEGIN { printf "Datum;Zeit;Pegel#000000E0#1#cm\r\n"
             for (h = 0; h < 240; h++)
               printf "%02d.01.1955;%02d:00:00;%.1f\r\n", 10 + int(h / 24), h % 24, 200 + 50 * sin(h / 24 * 6.283185307) }' \
  >"$scratch/pegel.csv"
wine "$exe" --export "$(win_path "$scratch/win-1955.png")" --size 800x600 "$(win_path "$scratch/pegel.csv")" ||
  fail "kurvilo.exe --export of a log from 1955 failed"
linux --export "$scratch/linux-1955.png" --size 800x600 "$scratch/pegel.csv"
same_plot "$scratch/win-1955.png" "$scratch/linux-1955.png" "--export of a log from 1955"
wine "$exe" --export-data "$(win_path "$scratch/win-1955.csv")" "$(win_path "$scratch/pegel.csv")" ||
  fail "kurvilo.exe --export-data of a log from 1955 failed"
linux --export-data "$scratch/linux-1955.csv" "$scratch/pegel.csv"
tr -d '\r' <"$scratch/win-1955.csv" | cmp -s - "$scratch/linux-1955.csv" ||
  fail "--export-data rows of a log from 1955 differ from the Linux build's"

# An import filter in the Windows place of the filter list, converting through rohwand.exe.
printf 'dat;Pruefstand;"%s";%s\r\n' "$(win_path "$folder/rohwand.exe")" \
  "$(win_path "$folder/examples/pruefstand.txt")" >"$profile/kurvilo.flf"
printf 'dat;Pruefstand;%s;%s\n' "$linux_rohwand" "$scratch/pruefstand.txt" \
  >"$scratch/linux-home/config/kurvilo/kurvilo.flf"
wine "$exe" --export "$(win_path "$scratch/win-import.png")" --size 800x600 \
  "$(win_path "$folder/examples/pruefstand.dat")" || fail "the import through rohwand.exe failed"
linux --export "$scratch/linux-import.png" --size 800x600 "$scratch/pruefstand.dat"
same_plot "$scratch/win-import.png" "$scratch/linux-import.png" "import through rohwand.exe"

# The window: the windows platform plugin.

# Waits for the viewer's window; prints its X window id.
viewer_window() {
  for _ in $(seq 120); do
    if id=$(xdotool search --onlyvisible --name ' - Kurvilo$' 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}
wine "$exe" "$(win_path "$folder/examples/heizung.csv")" &
viewer=$!
window=$(viewer_window) || fail "kurvilo.exe showed no window"
eval "$(xdotool getwindowgeometry --shell "$window")"

# The window is drawn once its plot shows every curve colour of the Linux export, as lines of
# at least a hundred pixels.
plot_of "$scratch/linux.png" 800 600 0 0 "$scratch/b.png"
colours() { convert "$1" -format %c histogram:info:- | awk '$1 + 0 >= 100 { print $3 }' | sort; }
curve_colours=$(colours "$scratch/b.png" | grep -v -i -e '#FFFFFF' -e '#000000' -e '#E0E0E0' -e '#C0C0C0' || true)
[ "$(wc -w <<<"$curve_colours")" -ge 6 ] || fail "the Linux export shows too few curve colours: $curve_colours"

# Takes the screen; the plot's right border is a black column 10 pixels inside the client's
# right edge, and its run gives the plot's top (the client's top 20 pixels above) and bottom
# (170 above the client's, which lies under the status bar). Fails while a curve colour is
# missing: the first drawing takes a while on a loaded machine.
window_shows_the_curves() {
  import -window root "$scratch/screen.png"
  border=$((X + WIDTH - 10))
  read -r top bottom < <(convert "$scratch/screen.png" -crop "1x$((HEIGHT))+$border+$Y" +repage txt:- |
    awk -F'[,: ]+' 'NR > 1 { if ($0 ~ /#000000/) { if (run == 0) start = $2; run++;
                               if (run > best) { best = run; from = start } } else run = 0 }
                    END { print from, from + best - 1 }')
  [ -n "$top" ] && [ $((bottom - top)) -gt 100 ] || { missing="the plot border"; return 1; }
  convert "$scratch/screen.png" -crop "$((WIDTH - 110))x$((bottom - top))+$((X + 100))+$((Y + top))" +repage \
    "$scratch/a.png"
  window_colours=$(colours "$scratch/a.png")
  for colour in $curve_colours; do
    grep -qx "$colour" <<<"$window_colours" || { missing="the curve colour $colour"; return 1; }
  done
}
shown=
for _ in $(seq 120); do
  window_shows_the_curves && { shown=1; break; }
  sleep 0.5
done
[ -n "${KURVILO_ZIP_TEST_SHOTS:-}" ] && cp "$scratch/screen.png" "$KURVILO_ZIP_TEST_SHOTS/"
[ -n "$shown" ] || fail "the window's plot lacks $missing"

# The Linux build's export of the same view at the client's size (the status bar lies over the
# client's foot) gives the window's plot pixel for pixel. The texts beside it differ: a fresh
# prefix has font smoothing off, and the glyphs come from another rasterizer. The screen is
# taken again while the last curves may still come.
client_top=$((top - 20))
plot_rows=$((bottom - client_top + 1))
linux --export "$scratch/linux-view.png" --size "${WIDTH}x$((HEIGHT - client_top))" "$scratch/heizung.csv"
convert "$scratch/linux-view.png" -crop "$((WIDTH - 100))x$plot_rows+100+0" +repage "$scratch/b.png"
for _ in $(seq 20); do
  convert "$scratch/screen.png" -crop "$((WIDTH - 100))x$plot_rows+$((X + 100))+$((Y + client_top))" +repage \
    "$scratch/a.png"
  differing=$(compare -metric AE "$scratch/a.png" "$scratch/b.png" null: 2>&1 || true)
  [ "$differing" = 0 ] && break
  sleep 0.5
  import -window root "$scratch/screen.png"
done
[ "$differing" = 0 ] || fail "the window's plot differs from the Linux export in $differing pixels"

# Closing writes the settings file in the profile folder (the Windows place); the next start
# reads it back: a window rectangle changed in it gives the window its new width.
xdotool key --window "$window" alt+F4
wait "$viewer" || true
settings="$profile/kurvilo.ini"
[ -f "$settings" ] || fail "no settings file written in $settings"
grep -q 'heizung.csv' "$settings" || fail "the settings file does not name the log"
grep -q $'\r$' "$settings" || fail "the settings file has no CR LF line ends"
first_width=$WIDTH
# Lines 1 and 2 hold the window's left and right edge: the right one moves 100 pixels in.
awk 'NR == 2 { sub(/^-?[0-9]+/, $0 - 100) } { print }' "$settings" >"$scratch/kurvilo.ini"
cp "$scratch/kurvilo.ini" "$settings"
wine "$exe" "$(win_path "$folder/examples/heizung.csv")" &
viewer=$!
window=$(viewer_window) || fail "the second start showed no window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool key --window "$window" alt+F4
wait "$viewer" || true
[ "$WIDTH" -eq $((first_width - 100)) ] ||
  fail "the second start's window is $WIDTH wide, not the $((first_width - 100)) of its settings file"
echo "zip_test: all passed"
