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
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

# A program directory of its own: the program with the shipped files beside
# it, tips switched off, and the temp directory inside the work directory.
prepare_program() {
    make_shipped_program_dir
    SOURCE_FILE="$WORK/Sample Notes.txt"
    printf 'alpha one\r\nbeta two\nALPHA three\rgamma\r\n' >"$SOURCE_FILE"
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
