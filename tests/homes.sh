#!/usr/bin/env bash
# The homes of the tests, and the check that no test wrote into the user's own:
#   homes.sh setup <folder> <test>...  makes <folder>/<test> for each test, with its runtime folder,
#                                      and lists the user's ~/.config, ~/.local and ~/.cache
#   homes.sh check <folder>            fails if anything there changed since, then removes <folder>
set -euo pipefail
action=$1 folder=$2
shift 2

# Every file and folder, with its kind, mode, size and time of change; a link with where it points.
list() {
    local places=()
    for place in "$HOME/.config" "$HOME/.local" "$HOME/.cache"; do
        [[ -e $place ]] && places+=("$place")
    done
    [[ ${#places[@]} -eq 0 ]] || find "${places[@]}" -printf '%y %m %s %T@ %p %l\n' | LC_ALL=C sort
}

case $action in
    setup)
        rm -rf "$folder"
        for test in "$@"; do
            mkdir -p "$folder/$test/.config" "$folder/$test/.cache" "$folder/$test/.local/share"
            mkdir -m 700 "$folder/$test/runtime"
        done
        list >"$folder/user-files"
        ;;
    check)
        status=0
        if ! changed=$(diff "$folder/user-files" <(list)); then
            echo "The tests changed the user's own files (< before, > after):"
            echo "$changed"
            status=1
        fi
        rm -rf "$folder"
        exit $status
        ;;
    *)
        echo "usage: homes.sh setup <folder> <test>... | check <folder>" >&2
        exit 2
        ;;
esac
