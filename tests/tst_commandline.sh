#!/usr/bin/env bash
# Runs the program from a shell with no display at all, as `velmora --help` would be typed on a
# text console, and checks what it prints, where, and its exit statuses; that the Japanese help is
# all Japanese; and that the manual page documents every option the help lists.
#   tst_commandline.sh <velmora> <manual page source> <project version>
set -uo pipefail
velmora=$1 page=$2 version=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# No display, no platform chosen for Qt, English texts unless a case says otherwise, and no
# autostart entry of the user touched.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
entry=$config/autostart/com.kestrune.Velmora.desktop
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG=${LANG_OF_CASE:-C} LC_ALL= LC_MESSAGES= LANGUAGE= \
            XDG_CONFIG_HOME="$config" "$velmora" "$@"; }

# expect <case> <exit status> <standard output, a pattern; /dev/full: it is written there>
#        <standard error, a pattern of its one line; "": nothing> <arguments>...
expect() {
    local name=$1 wantStatus=$2 wantOutput=$3 wantErrors=$4 output errors status
    shift 4
    if [[ $wantOutput == /dev/full ]]; then
        errors=$(run "$@" 2>&1 >/dev/full); status=$?
    else
        output=$(run "$@" 2>"$config/errors"); status=$?
        errors=$(<"$config/errors")
        # shellcheck disable=SC2053 # the expected output is a pattern
        [[ $output == $wantOutput ]] || fail "$name: prints: $output"
    fi
    [[ $status -eq $wantStatus ]] || fail "$name: exits $status, not $wantStatus"
    if [[ -z $wantErrors ]]; then
        [[ -z $errors ]] || fail "$name: says on standard error: $errors"
    else
        # shellcheck disable=SC2053
        [[ $(wc -l <<<"$errors") -eq 1 && $errors == $wantErrors ]] ||
            fail "$name: says, not in one line like '$wantErrors': $errors"
    fi
    # Arguments not understood: the error is a sentence of its own before the way to the help.
    if [[ $wantStatus -eq 2 ]]; then
        [[ $errors == *". See velmora --help." ]] || fail "$name: no full stop before the help: $errors"
        errors=$(LANG_OF_CASE=ja_JP.UTF-8 run "$@" 2>&1 >/dev/null)
        [[ $errors == *"。 使い方は velmora --help で表示します。" ]] ||
            fail "$name: no full stop before the help in Japanese: $errors"
    fi
}

#      case                                    status  standard output           standard error  arguments
expect "help"                                  0 "*--reset-position*"            ""  --help
expect "help, short"                           0 "*--autostart*"                 ""  -h
expect "help with Qt's options"                0 "*--reset-position*-platform*"  ""  --help-all
expect "version"                               0 "Velmora $version"              ""  --version
expect "help beside an option for the clock"   0 "*--reset-position*"            ""  --reset-position --help
expect "help to a full disk"                   1 /dev/full "velmora: write error: *" --help
expect "help with Qt's to a full disk"         1 /dev/full "velmora: write error: *" --help-all
expect "version to a full disk"                1 /dev/full "velmora: write error: *" --version
expect "an unknown option"                     2 ""  "velmora: *'bogus'*--help*"     --bogus
expect "an argument"                           2 ""  "velmora: *picture.png*"        picture.png
expect "autostart without on or off"           2 ""  "velmora: *autostart*"          --autostart
expect "autostart neither on nor off"          2 ""  "velmora: *maybe*"              --autostart=maybe
expect "autostart beside an option for the clock" 2 "" "velmora: *--autostart*--reset-position*" \
                                                                                     --autostart=on --reset-position
expect "the same, the other way round"         2 ""  "velmora: *--autostart*--reset-position*" \
                                                                                     --reset-position --autostart=off
expect "autostart beside a display option"     2 ""  "velmora: *--autostart*--size*" --autostart=on --size=200
expect "autostart beside an argument"          2 ""  "velmora: *extra*"              --autostart=on extra
[[ -e $entry ]] && fail "an autostart refused for its arguments wrote the entry"
expect "autostart on"                          0 ""  ""                              --autostart=on
[[ -f $entry ]] || fail "--autostart=on wrote no entry"
expect "autostart off"                         0 ""  ""                              --autostart=off
[[ -e $entry ]] && fail "--autostart=off left the entry"
mkdir -p "$config" && rm -rf "$config/autostart" && touch "$config/autostart"
expect "autostart where a file blocks its folder" 1 "" "velmora: *$config/autostart*" --autostart=on
rm -f "$config/autostart"
expect "no display"                            1 ""  "*display*"
# A value out of a display option's range is an error, not a default.
for bad in --size=49 --size=401 --size=big --shape=oval --opacity=19 --opacity=101 --below=yes --click-through=1 \
           --face-opacity=19 --face-opacity=101 --face-opacity=half --keep-shape=yes --smooth=1; do
    expect "display option $bad"               2 ""  "velmora: *${bad%%=*}*--help*"  "$bad"
done

# A good value goes on to the clock, which finds no display here.
for good in --keep-shape=on --keep-shape=off --smooth=on --smooth=off; do
    expect "display option $good"              1 ""  "*display*"                     "$good"
done

# Japanese, every line of the help: nothing left in English but the options' own names and values.
help=$(LANG_OF_CASE=ja_JP.UTF-8 run --help 2>&1)
english=$(sed -E "s|$velmora||g" <<<"$help" | sed -E 's/--?[a-z?][a-z-]*//g; s/<[^>]*>|\bon\b|\boff\b|\bsquare\b|\bround\b|velmora|Velmora|Qt//g' | grep -E '[A-Za-z]{2,}')
[[ -z $english ]] || fail "the Japanese help has English in it: $english"
[[ $help == *使い方* ]] || fail "the Japanese help is not Japanese: $help"
errors=$(LANG_OF_CASE=ja_JP.UTF-8 run --bogus 2>&1 >/dev/null)
[[ $(wc -l <<<"$errors") -eq 1 && $errors == *--help* ]] || fail "the Japanese error is not one line: $errors"

# Every line of the help fits a terminal of 80 columns, a Japanese character taking two (as wc -L
# counts them in a UTF-8 locale).
for language in ja_JP.UTF-8 C; do
    help=$(LANG_OF_CASE=$language run --help 2>&1)
    while IFS= read -r line; do
        width=$(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -L)
        [[ $width -le 80 ]] || fail "the help in $language has a line $width columns wide: $line"
    done < <(sed "s|$velmora|velmora|" <<<"$help")
done

help=$(run --help 2>&1)
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[[ -n $options ]] || fail "--help lists no option: $help"
for option in $options; do
    grep -qF -- "*$option*" "$page" || fail "$option is not in the manual page"
done

[[ $failures -eq 0 ]] && echo "PASS: the command line behaves with no display, and the manual page lists every option"
exit $(( failures > 0 ))
