#!/usr/bin/env bash
# deb_test.sh CPACK CPACK_CONFIG VERSION HARDENED: builds the .deb, checks its dependencies and files,
# unpacks it into a scratch root and runs the installed rohwand and kurvilo --export from there;
# lintian judges the package where it is installed.
set -euo pipefail
cpack=$1
config=$2
version=$3
hardened=$4  # "hardened" for an optimised build; debug and sanitizer builds are not
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$config" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$work"/pkg/kurvilo_*.deb)

# Dependencies: the Qt libraries from the binaries, the window-system plugins and the font.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6gui6 qt6-qpa-plugins fonts-liberation; do
  grep -qw -- "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
# Manual and report open through xdg-open.
[ "$(dpkg-deb -f "$deb" Recommends)" = xdg-utils ] || fail "Recommends is not xdg-utils"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/kurvilo ./usr/bin/rohwand \
            ./usr/share/applications/kurvilo.desktop \
            ./usr/share/icons/hicolor/scalable/apps/kurvilo.svg \
            ./usr/share/icons/hicolor/48x48/apps/kurvilo.png \
            ./usr/share/kurvilo/kurvilo.pdf ./usr/share/kurvilo/gpl.txt \
            ./usr/share/kurvilo/examples/heizung.csv ./usr/share/kurvilo/examples/kesselhaus.exp \
            ./usr/share/doc/kurvilo/copyright ./usr/share/doc/kurvilo/changelog.gz \
            ./usr/share/man/man1/kurvilo.1.gz ./usr/share/man/man1/rohwand.1.gz; do
  grep -qxF -- "$file" <<<"$contents" || fail "package lacks $file"
done

root=$work/root
dpkg -x "$deb" "$root"
examples=$root/usr/share/kurvilo/examples

# The launcher offers Kurvilo for CSV files; it never claims plain text, which the measurement
# report is opened as.
desktop=$root/usr/share/applications/kurvilo.desktop
grep -qx 'MimeType=text/csv;' "$desktop" || fail "desktop file lacks the MIME types"

# Installed beside a text editor and a PDF viewer, Kurvilo becomes the default for neither: the
# report and the manual open in them. The desktop files share one folder, as under /usr/share,
# and sort after Kurvilo's there.
apps=$work/xdg/applications
mkdir -p "$apps" "$work/home"
cp "$desktop" "$apps/"
for app in texteditor:text/plain pdfviewer:application/pdf; do
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%f\nMimeType=%s;\n' \
    "${app%%:*}" "${app%%:*}" "${app#*:}" >"$apps/${app%%:*}.desktop"
done
update-desktop-database "$apps"
for type in text/plain application/pdf; do
  default=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/etc" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_DATA_DIRS="$work/xdg" xdg-mime query default "$type")
  case $default in
    kurvilo*|"") fail "xdg-mime names '$default' the default for $type" ;;
  esac
done
grep -q '^Name\[de\]=\|^GenericName\[de\]=' "$desktop" || fail "desktop file lacks German names"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi

head -c 5 "$root/usr/share/kurvilo/kurvilo.pdf" | grep -q '%PDF-' || fail "manual is no PDF"

# The example scripts keep their run bit.
[ -x "$examples/grow-log.sh" ] || fail "grow-log.sh is installed without its run bit"

# The changelog's newest entry and both programs name the package's version.
changelog_version=$(gzip -dc "$root/usr/share/doc/kurvilo/changelog.gz" | sed -n '1s/^kurvilo (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "changelog names version '$changelog_version'"
for program in kurvilo rohwand; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version says '$("$root/usr/bin/$program" --version)'"
done

# Both manual pages render without a warning from the formatter, with their sections.
if command -v man >/dev/null; then
  for page in kurvilo rohwand; do
    file=$root/usr/share/man/man1/$page.1.gz
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$work/man.err") ||
      fail "man -l $page.1.gz failed: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man -l $page.1.gz warns: $(cat "$work/man.err")"
    for section in NAME SYNOPSIS SUMMARY OPTIONEN DATEIEN UMGEBUNG EXIT-STATUS BEISPIELE; do
      grep -qx "$section" <<<"$text" || fail "$page(1) lacks the section $section"
    done
    grep -q -- "--version" <<<"$text" || fail "$page(1) does not name --version"
  done
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/kurvilo.1.gz" 2>/dev/null)
  for option in --export --export-data --size --from --to --last --version --help /TOTAL; do
    grep -qF -- "$option" <<<"$text" || fail "kurvilo(1) does not name $option"
  done
fi

# A distribution's checker finds neither errors nor warnings, at its most pedantic, and the
# programs are hardened (its hardening findings are only informational, so asked for by name).
if command -v lintian >/dev/null; then
  TMPDIR="$work" lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
  if [ "$hardened" = hardened ] && grep -q 'hardening-no-' "$work/lintian.log"; then
    grep 'hardening-no-' "$work/lintian.log" >&2
    fail "the programs lack hardening"
  fi
fi

# rohwand converts the example raw file with its configuration.
"$root/usr/bin/rohwand" "$examples/kesselhaus.exp" "$examples/kesselhaus.txt" "$work/kesselhaus.csv" \
  </dev/null >"$work/rohwand.log" || { cat "$work/rohwand.log" >&2; fail "rohwand failed"; }
expected='Datum;Zeit;Außentemperatur#00C07000#1#°C;Vorlauf#000000E0#1#°C;Rücklauf#00E00000#1#°C;Spreizung#00008080#1#K#1;Kessel#000080FF#1#°C;Warmwasser#00008000#1#°C;Brenner#00404040#0#%#0;Gasverbrauch#00800080#1#m³/h#3;Leistung#000040C0#1#kW#2
12.01.2026;00:00:00;-5.530000;51.000000;42.300000;8.700000;51.500000;48.000000;0.000000;0.000000;0.000000'
[ "$(head -2 "$work/kesselhaus.csv")" = "$expected" ] || fail "rohwand wrote: $(head -2 "$work/kesselhaus.csv")"
[ "$(wc -l <"$work/kesselhaus.csv")" -eq 1402 ] || fail "rohwand wrote $(wc -l <"$work/kesselhaus.csv") lines"
[ "$(stat -c %Y "$work/kesselhaus.csv")" = "$(stat -c %Y "$examples/kesselhaus.exp")" ] ||
  fail "the converted log lacks the raw file's modification time"

# kurvilo draws the example log and the converted one into images, without a display.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for log in "$examples/heizung.csv" "$work/kesselhaus.csv"; do
  image=$work/$(basename "$log" .csv).png
  "$root/usr/bin/kurvilo" --export "$image" --size 640x480 "$log" 2>"$work/export.log" ||
    { cat "$work/export.log" >&2; fail "kurvilo --export failed for $log"; }
  [ "$(head -c 8 "$image" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$image is no PNG"
  [ "$(png_size "$image")" = 640x480 ] || fail "$image is $(png_size "$image"), not 640x480"
  # Curves, grid, labels and legend give many colours; a blank image has one.
  if command -v identify >/dev/null; then
    colours=$(identify -format %k "$image")
    [ "$colours" -ge 8 ] || fail "$image has only $colours colours: nothing drawn"
  fi
done
echo "package $(basename "$deb") installs and runs"
