#!/usr/bin/env bash
# version_test.sh KURVILO ROHWAND VERSION: --version names the project's version, --help the
# command-line forms, both on standard output with status 0 and without a display.
set -euo pipefail
kurvilo=$1
rohwand=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$kurvilo" --version)" = "kurvilo $version" ] ||
  fail "kurvilo --version says '$("$kurvilo" --version)'"
[ "$("$rohwand" --version </dev/null)" = "rohwand $version" ] ||
  fail "rohwand --version says '$("$rohwand" --version </dev/null)'"

help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$kurvilo" --help)
for form in 'kurvilo [LOGDATEI [EINSTELLUNGSDATEI]] [/TOTAL]' \
            'kurvilo --export BILDDATEI [--export-data DATEI.csv] [--size BREITExHOEHE]' \
            'kurvilo --version' 'kurvilo --help'; do
  grep -qF -- "$form" <<<"$help" || fail "kurvilo --help lacks '$form'"
done
# Every option the command line takes is named.
for option in --export --export-data --size --from --to --last --version --help /TOTAL; do
  grep -qF -- "$option" <<<"$help" || fail "kurvilo --help does not name $option"
done
help=$("$rohwand" --help </dev/null)
for form in 'rohwand <rohdatei> [configdatei] [zieldatei]' 'rohwand --version' 'rohwand --help'; do
  grep -qF -- "$form" <<<"$help" || fail "rohwand --help lacks '$form'"
done
echo "both programs name version $version"
