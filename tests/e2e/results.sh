#!/usr/bin/env bash
# The results window in a real X server: a search, Find1 and F3 with each
# selection read back through Copy and the X clipboard (wrapping to the first
# occurrence), F5 twice with the stamps read back in their order and then
# copied to the target file, and a background colour chosen through the
# menus, seen in a screenshot.
#
#   bash results.sh <path to rummix>
#
# Screenshots are left in the current directory (the build tree under ctest).
set -u

RUMMIX=${1:?path to rummix}
CAPTION='^RUMMIX32 Rev 3\.19 $'
MENU_BAR=24  # pixels above the window's client area

WORK=$(mktemp -d /tmp/rummix-e2e-results-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

prepare_program() {
    make_shipped_program_dir
    SOURCE_FILE="$WORK/fruit.txt"
    printf 'Apple pie\r\nno fruit here\r\nan apple a day\r\nAPPLE juice\r\n' >"$SOURCE_FILE"
}

# Clicks at a place of the client area given in pixels of the design.
click_at() { xdotool mousemove --window "$1" "$2" $(($3 + MENU_BAR)) click 1; sleep 0.3; }

clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# Presses keys in the window, then Ctrl+C, and checks the clipboard.
expect_copied() {
    local want=$1 got
    xdotool key --delay 100 ctrl+c
    sleep 0.3
    got=$(clipboard)
    if [ "$got" = "$want" ]; then log "copied '$got'"; else fail "copied '$got', expected '$want'"; fi
}

# The colour of one pixel of the window in a screenshot, as RRGGBB.
pixel() {
    local shot=$1 x=$2 y=$3
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    convert "$shot" -format '%[hex:p{'$((X + x))','$((Y + MENU_BAR + y))'}]' info: | cut -c1-6
}

main() {
    command -v xclip >/dev/null || { fail "xclip is not installed"; return 1; }
    start_x_server || return 1
    prepare_program
    start_rummix "$SOURCE_FILE"
    WID=$(find_main_window)
    if [ -z "$WID" ]; then fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; fi
    sleep 0.5

    search_for "$WID" apple
    wait_for_file "$WORK/temp/temp.rmx" 10 || { fail "the search wrote no results file"; return 1; }
    sleep 0.3

    # Find1 (the button under the FIND box), then F3 three times: the three
    # occurrences in turn and the wrap back to the first.
    click_at "$WID" 96 138
    expect_copied "Apple"
    local want
    for want in apple APPLE Apple; do
        xdotool key F3
        sleep 0.2
        expect_copied "$want"
    done

    # Two date stamps a second apart: the later one on top, then the results.
    xdotool key F5
    sleep 1.1
    xdotool key F5
    sleep 0.2
    keys_to "$WID" alt Right Down Up Return  # Edit, its last item: "Select All"
    sleep 0.3
    xdotool key --delay 100 ctrl+c
    sleep 0.3
    local text first second
    text=$(clipboard)
    first=$(printf '%s\n' "$text" | sed -n 1p)
    second=$(printf '%s\n' "$text" | sed -n 2p)
    local stamp='^Date: [0-9][0-9]-[0-9][0-9]-[0-9]{4} TimeStamped:   [0-9][0-9]:[0-9][0-9]:[0-9][0-9]$'
    if [[ $first =~ $stamp && $second =~ $stamp && ${first##* } > ${second##* } ]]; then
        log "stamps in order: '$first' above '$second'"
    else
        fail "stamps not at the top in order:"; printf '%s\n' "$text" | head -n 4
    fi
    [ "$(printf '%s\n' "$text" | sed -n 3p)" = "Apple pie" ] || fail "results do not follow the stamps"

    # "Copy to" writes the window as it now stands, stamps first, to the
    # target file (save.rmx in the program directory at start).
    click_at "$WID" 160 48
    local target="$PROGRAM_DIR/save.rmx" saved
    wait_for_file "$target" 5 || { fail "Copy to wrote no target file"; return 1; }
    saved=$(tr -d '\r' <"$target")
    if [ "$(printf '%s\n' "$saved" | sed -n 1,3p)" = "$(printf '%s\n' "$text" | sed -n 1,3p)" ]; then
        log "target file starts with the two stamps and the results"
    else
        fail "target file does not start as the window does:"; printf '%s\n' "$saved" | head -n 4
    fi

    # Background Orange: Options, Preferences (second from the bottom),
    # Color, third item.
    local before="$PWD/e2e-results-before.png" after="$PWD/e2e-results-orange.png"
    screenshot "$before"
    keys_to "$WID" alt Right Right Right Right Down Up Up Right Right Down Down Return
    sleep 0.5
    screenshot "$after"
    local was now
    was=$(pixel "$before" 180 133)
    now=$(pixel "$after" 180 133)
    if [ "$was" = "C0FFC0" ] && [ "$now" = "FFE0C0" ]; then
        log "background light green, then orange"
    else
        fail "background $was then $now, expected C0FFC0 then FFE0C0"
    fi

    exit_through_menu "$WID"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
