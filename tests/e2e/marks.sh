#!/usr/bin/env bash
# The search terms marked in the results window, in a real X server: a search
# shows the mark colour in the window where the same text shown by a search
# without terms has none; the Format menu's "Highlight Search Terms" takes the
# marks away (and stores that in RUMMIX.INI); "Copy to" writes the same bytes
# with the marks shown and without them.
#
#   bash marks.sh <path to rummix>
#
# Screenshots are left in the current directory (the build tree under ctest).
set -u

RUMMIX=${1:?path to rummix}
CAPTION='^RUMMIX32 Rev 3\.19 $'
MENU_BAR=24  # pixels above the window's client area
MARK=FFC800  # the mark colour (results/marks.h)

WORK=$(mktemp -d /tmp/rummix-e2e-marks-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

prepare_program() {
    make_shipped_program_dir
    SOURCE_FILE="$WORK/fruit.txt"
    # Every line holds the term, so a search without terms shows the same text.
    printf 'Apple pie\r\nan apple a day\r\nAPPLE juice and pineapple\r\n' >"$SOURCE_FILE"
}

# Pixels of the mark colour in the results window (design place 120,3360
# twips, 11172 x 4692) of a screenshot.
mark_pixels() {
    local shot=$1
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    convert "$shot" -crop "745x313+$((X + 8))+$((Y + MENU_BAR + 224))" +repage -format %c histogram:info:- |
        awk -v mark="#$MARK" 'toupper($0) ~ mark { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# Searches with the FIND box emptied first, then typed (nothing: all terms
# empty), and waits for the results file.
search_with() {
    rm -f "$WORK/temp/temp.rmx"
    xdotool mousemove --window "$WID" 100 182 click 1
    sleep 0.3
    xdotool key ctrl+a BackSpace
    [ -n "$1" ] && xdotool type --delay 40 "$1"
    xdotool key Return
    wait_for_file "$WORK/temp/temp.rmx" 10 || { fail "the search for '$1' wrote no results file"; return 1; }
    sleep 0.5
}

# "Copy to" (the button at 160,48 of the client area) into the target file
# save.rmx of the program directory, kept as $1.
copy_to() {
    local target="$PROGRAM_DIR/save.rmx"
    rm -f "$target"
    xdotool mousemove --window "$WID" 160 $((48 + MENU_BAR)) click 1
    wait_for_file "$target" 5 || { fail "Copy to wrote no target file"; return 1; }
    sleep 0.3
    cp "$target" "$1"
}

main() {
    start_x_server || return 1
    prepare_program
    start_rummix "$SOURCE_FILE"
    WID=$(find_main_window)
    if [ -z "$WID" ]; then fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; fi
    sleep 0.5

    local plain="$PWD/e2e-marks-none.png" marked="$PWD/e2e-marks-on.png" off="$PWD/e2e-marks-off.png" n
    search_with "" || return 1
    screenshot "$plain"
    n=$(mark_pixels "$plain")
    [ "$n" -eq 0 ] || fail "$n pixels of the mark colour without terms"
    local results_plain="$WORK/results-plain.rmx"
    cp "$WORK/temp/temp.rmx" "$results_plain"

    search_with apple || return 1
    cmp -s "$WORK/temp/temp.rmx" "$results_plain" || fail "the search for apple shows other text than the one without terms"
    screenshot "$marked"
    n=$(mark_pixels "$marked")
    if [ "$n" -gt 200 ]; then log "$n pixels of the mark colour"; else fail "only $n pixels of the mark colour"; fi
    copy_to "$WORK/copy-marked.rmx" || return 1

    # Format menu, its last item: "Highlight Search Terms".
    keys_to "$WID" alt Right Right Down Up Return
    sleep 0.5
    screenshot "$off"
    n=$(mark_pixels "$off")
    [ "$n" -eq 0 ] && log "marks off" || fail "$n pixels of the mark colour after the item turned the marks off"
    grep -q "HIGHLIGHT SEARCH TERMS = FALSE" "$PROGRAM_DIR/RUMMIX.INI" || fail "the item's state was not stored"
    copy_to "$WORK/copy-plain.rmx" || return 1

    if cmp -s "$WORK/copy-marked.rmx" "$WORK/copy-plain.rmx"; then
        log "Copy to wrote the same bytes with and without marks"
    else
        fail "Copy to wrote different bytes with marks"; od -c "$WORK/copy-marked.rmx" | head; od -c "$WORK/copy-plain.rmx" | head
    fi

    exit_through_menu "$WID"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
