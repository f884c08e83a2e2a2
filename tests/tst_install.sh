#!/usr/bin/env bash
# Installs the build into an empty staging folder, as `cmake --install` would for a user, and checks
# that exactly the expected files are there and that each passes the validator that desktops and
# Debian use for it.
#   tst_install.sh <cmake> <build folder> <source folder> <project version> <library folder>
set -uo pipefail
cmake=$1 build=$2 source=$3 version=$4 libdir=$5
id=com.kestrune.Velmora
sizes=(16 32 48 64 128 256)

for tool in desktop-file-validate appstreamcli groff lexgrog file; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/setup test"; exit 1; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
root=$stage/usr

expected=(bin/velmora share/applications/$id.desktop share/doc/velmora/copyright
          share/man/man1/velmora.1 share/metainfo/$id.metainfo.xml)
for size in "${sizes[@]}"; do
    expected+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
expected+=(share/icons/hicolor/scalable/apps/$id.svg)
# The HEIF reader, which the program loads from beside its own folder.
heifPlugin=$libdir/velmora/plugins/imageformats/libvelmoraheif.so
expected+=("$heifPlugin")
if ! difference=$(diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)); then
    fail "the installed files differ from the expected ones (< missing, > unexpected):"$'\n'"$difference"
fi
[[ -x $root/bin/velmora ]] || fail "bin/velmora is not executable"
if [[ -f $root/$heifPlugin ]] && ldd "$root/$heifPlugin" | grep -q 'not found'; then
    fail "$heifPlugin: libraries not found"
fi

desktop=$root/share/applications/$id.desktop
if [[ -f $desktop ]]; then
    report=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $report ]] || fail "desktop-file-validate: $report"
    # The window's class is the id too (the end-to-end test reads it): desktops match the window to
    # the entry by it.
    grep -qx "StartupWMClass=$id" "$desktop" || fail "StartupWMClass is not the window's class, $id"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -f $root/share/icons/hicolor/48x48/apps/$icon.png ]] || fail "Icon=$icon names no installed icon"
    program=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [[ -x $root/bin/$program ]] || fail "Exec=$program names no installed program"
    # Every action the entry lists has a name in both languages and runs the program with options
    # that its help lists.
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY LANG=C LC_ALL= LANGUAGE= "$root/bin/velmora" --help)
    actions=$(sed -n 's/^Actions=//p' "$desktop" | tr ';' ' ')
    [[ $actions == *reset-position* ]] || fail "the entry has no action to reset the position: Actions=$actions"
    for action in $actions; do
        group=$(sed -n "/^\[Desktop Action $action\]/,/^\[/p" "$desktop")
        grep -q '^Name=.' <<<"$group" && grep -q '^Name\[ja\]=.' <<<"$group" || fail "action $action is not named in English and Japanese"
        read -r -a command <<<"$(sed -n 's/^Exec=//p' <<<"$group")"
        [[ ${command[0]:-} == "$program" ]] || fail "action $action runs ${command[0]:-nothing}, not $program"
        for option in "${command[@]:1}"; do
            grep -qE -- "(^|[ ,])${option%%=*}([ =,]|$)" <<<"$help" || fail "action $action runs $program with $option, which it doesn't know"
        done
    done
fi

# Pedantic hints are shown and fail the check, all but the one about the capitals of the chosen id.
# With the network checks: a URL in the metainfo must lead somewhere.
if ! report=$(appstreamcli validate-tree --pedantic --strict "$stage" 2>&1) ||
   grep -E '^ *[EWIP]: ' <<<"$report" | grep -qv 'cid-contains-uppercase-letter'; then
    fail "appstreamcli: $report"
fi
metainfo=$root/share/metainfo/$id.metainfo.xml
newest=$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "the metainfo's newest release is $newest, the project is $version"

page=$root/share/man/man1/velmora.1
if [[ -f $page ]]; then
    # -k reads the page's UTF-8 (the menu's Japanese) through preconv, as man does.
    report=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1) && [[ -z $report ]] || fail "groff: $report"
    lexgrog "$page" >/dev/null || fail "lexgrog finds no NAME line for whatis in velmora.1"
fi

for size in "${sizes[@]}"; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $png ]] || continue
    [[ $(file -b "$png") == "PNG image data, $size x $size, "* ]] || fail "$png: $(file -b "$png")"
done
svg=$root/share/icons/hicolor/scalable/apps/$id.svg
[[ ! -f $svg || $(file -b "$svg") == "SVG Scalable Vector Graphics image"* ]] || fail "$svg: $(file -b "$svg")"

# The machine-readable copyright holds the licence's terms as LICENSE has them.
copyright=$root/share/doc/velmora/copyright
if [[ -f $copyright ]]; then
    head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright is not in the machine-readable format"
    terms=$(sed -n '/^License: /,$p' "$copyright" | tail -n +2)
    # Within a field every line is indented, and a blank line is written " .".
    grep -qv '^ [^ ]' <<<"$terms" && fail "copyright has a line in the licence that is blank or not indented"
    terms=$(sed 's/^ //; s/^\.$//' <<<"$terms")
    [[ $terms == "$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")" ]] ||
        fail "the terms in copyright differ from LICENSE"
fi

[[ $failures -eq 0 ]] && echo "PASS: every installed file is there and valid"
exit $(( failures > 0 ))
