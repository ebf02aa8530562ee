#!/usr/bin/env bash
# The real program in a real X server: start rummix with a file argument,
# find its main window, take a screenshot, search for a term typed into the
# FIND box, compare the results file with the command-line tool's, and close
# it through the Exit menu with key strokes, as a user would.
#
#   bash run.sh <path to rummix> <path to rummix-find>
#
# The screenshot is left in the current directory (the build tree under ctest).
set -u

RUMMIX=${1:?path to rummix}
RUMMIX_FIND=${2:?path to rummix-find}
CAPTION='^RUMMIX32 Rev 3\.19 $'
SHOT="$PWD/e2e-startup.png"

WORK=$(mktemp -d /tmp/rummix-e2e-XXXXXX)
XVFB_PID=
APP_PID=
FAILED=0

log() { echo "e2e: $*"; }
fail() { log "FAIL: $*"; FAILED=1; }

cleanup() {
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill "$APP_PID"; wait "$APP_PID" 2>/dev/null; fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts Xvfb on a display it picks itself and exports DISPLAY.
start_x_server() {
    local fifo="$WORK/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    local i
    for i in $(seq 50); do
        if [ -s "$fifo" ]; then
            export DISPLAY=":$(head -n1 "$fifo")"
            log "Xvfb on $DISPLAY"
            return 0
        fi
        sleep 0.1
    done
    fail "Xvfb did not start"; cat "$WORK/xvfb.log"; return 1
}

# A program directory of its own: the program with the shipped files beside
# it, tips switched off, and the temp directory inside the work directory.
prepare_program() {
    PROGRAM_DIR="$WORK/prog"
    mkdir -p "$PROGRAM_DIR" "$WORK/temp"
    cp "$RUMMIX" "$PROGRAM_DIR/rummix"
    local shipped
    shipped=$(dirname "$RUMMIX")
    for f in RUMMIX.INI rummixhp.txt tips.txt tipcnt.txt; do
        [ -f "$shipped/$f" ] && cp "$shipped/$f" "$PROGRAM_DIR/"
    done
    printf '\r\nDo_notShowTips\r\n' >>"$PROGRAM_DIR/RUMMIX.INI"
    SOURCE_FILE="$WORK/Sample Notes.txt"
    printf 'alpha one\r\nbeta two\nALPHA three\rgamma\r\n' >"$SOURCE_FILE"
}

start_rummix() {
    TEMP="$WORK/temp" QT_QPA_PLATFORM=xcb "$PROGRAM_DIR/rummix" "$@" >"$WORK/rummix.log" 2>&1 &
    APP_PID=$!
}

# Waits for the main window and prints its id.
find_main_window() {
    timeout 15 xdotool search --sync --onlyvisible --name "$CAPTION" 2>/dev/null | head -n1
}

screenshot() { import -window root "$1" && log "screenshot $1"; }

# Clicks into the FIND box (design place 600,2280 twips, below the menu bar),
# types a term and presses Enter, as a user starts a search.
search_for() {
    local wid=$1 term=$2
    xdotool mousemove --window "$wid" 100 182 click 1
    sleep 0.3
    xdotool type --delay 40 "$term"
    xdotool key Return
}

# Waits up to $2 seconds for the file $1 to exist.
wait_for_file() {
    local i
    for i in $(seq $(($2 * 10))); do
        [ -f "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# The results file of the window's search must hold exactly the bytes that
# the command-line tool prints for the same term and file.
check_results() {
    local term=$1 results="$WORK/temp/temp.rmx"
    wait_for_file "$results" 10 || { fail "no results file $results"; return 1; }
    sleep 0.3
    "$RUMMIX_FIND" --quiet --find "$term" "$SOURCE_FILE" >"$WORK/expected.rmx"
    if cmp -s "$results" "$WORK/expected.rmx"; then
        log "temp.rmx holds the expected results"
    else
        fail "temp.rmx differs from rummix-find's results"
        od -c "$results" | head -n 20
        return 1
    fi
    [ "$(wc -c <"$results")" -gt 0 ] || fail "temp.rmx is empty"
}

# Alt alone puts the menu bar into keyboard mode on "File"; Down opens the
# menu, Up wraps to its last item, Exit.
exit_through_menu() {
    local wid=$1
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    sleep 0.3
    xdotool key --delay 150 alt Down Up Return
}

# Waits up to $2 seconds for the program to end; its status must be 0.
expect_clean_end() {
    local pid=$1 seconds=$2 i
    for i in $(seq $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then fail "rummix still running after ${seconds}s"; return 1; fi
    wait "$pid"
    local status=$?
    APP_PID=
    [ "$status" -eq 0 ] || { fail "rummix ended with status $status"; cat "$WORK/rummix.log"; return 1; }
    log "rummix ended with status 0"
}

main() {
    [ -x "$RUMMIX_FIND" ] || { fail "$RUMMIX_FIND not built"; return 1; }
    start_x_server || return 1
    prepare_program
    start_rummix "$SOURCE_FILE"

    local wid
    wid=$(find_main_window)
    if [ -z "$wid" ]; then fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; fi
    log "main window $wid"
    sleep 0.5
    screenshot "$SHOT"

    search_for "$wid" alpha
    check_results alpha
    screenshot "$PWD/e2e-search.png"

    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
