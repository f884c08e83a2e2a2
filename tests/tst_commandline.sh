#!/usr/bin/env bash
# Runs the program from a shell with no display at all, as `velmora --help` would be typed on a
# text console, and checks its exit statuses and that the manual page documents every option it
# lists.
#   tst_commandline.sh <velmora> <manual page source> <project version>
set -uo pipefail
velmora=$1 page=$2 version=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# No display, no platform chosen for Qt, English texts, and no autostart entry of the user touched.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG=C LC_ALL= LANGUAGE= \
            XDG_CONFIG_HOME="$config" "$velmora" "$@"; }

help=$(run --help 2>&1); status=$?
[[ $status -eq 0 ]] || fail "--help exits $status: $help"
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[[ -n $options ]] || fail "--help lists no option: $help"
for option in $options; do
    grep -qF -- "*$option*" "$page" || fail "$option is not in the manual page"
done

version_text=$(run --version 2>&1); status=$?
[[ $status -eq 0 && $version_text == *"$version"* ]] || fail "--version exits $status with: $version_text"

errors=$(run --bogus 2>&1 >/dev/null); status=$?
[[ $status -eq 2 ]] || fail "--bogus exits $status"
[[ $errors == *bogus* && $errors == *Usage:* ]] || fail "--bogus tells no error and usage: $errors"

errors=$(run --autostart=maybe 2>&1 >/dev/null); status=$?
[[ $status -eq 2 ]] || fail "--autostart=maybe exits $status: $errors"

for bad in --size=250 --size=big --shape=oval --opacity=19 --opacity=101 --below=yes --click-through=1; do
    errors=$(run "$bad" 2>&1 >/dev/null); status=$?
    [[ $status -eq 2 && $errors == *"${bad%%=*}"* ]] || fail "$bad exits $status: $errors"
done

run --autostart=on; status=$?
[[ $status -eq 0 && -f $config/autostart/com.kestrune.Velmora.desktop ]] || fail "--autostart=on exits $status"
run --autostart=off; status=$?
[[ $status -eq 0 && ! -e $config/autostart/com.kestrune.Velmora.desktop ]] || fail "--autostart=off exits $status"

errors=$(run 2>&1 >/dev/null); status=$?
[[ $status -eq 1 ]] || fail "with no display it exits $status: $errors"
[[ $(wc -l <<<"$errors") -eq 1 && $errors == *display* ]] || fail "with no display it says, not in one line: $errors"

[[ $failures -eq 0 ]] && echo "PASS: the command line behaves with no display, and the manual page lists every option"
exit $(( failures > 0 ))
