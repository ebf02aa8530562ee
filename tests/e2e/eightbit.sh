#!/usr/bin/env bash
# The real program on an 8-bit file: a Windows-1252 file with one UTF-8 line,
# searched with a term typed into the FIND box. The accented letters match in
# both encodings whatever their case, the results file keeps the source's
# bytes, and the command-line tool gives the same bytes for the same term.
#
#   bash eightbit.sh <path to rummix> <path to rummix-find>
set -u

RUMMIX=${1:?path to rummix}
RUMMIX_FIND=${2:?path to rummix-find}
CAPTION='^RUMMIX32 Rev 3\.19 $'

WORK=$(mktemp -d /tmp/rummix-e2e-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

main() {
    start_x_server || return 1
    make_shipped_program_dir
    local src="$WORK/old.txt"
    printf 'Un caf\xe9 noir.\r\nTh\xe9 vert.\r\nCaf\xc3\xa9 cr\xc3\xa8me.\r\nHerr M\xfcller \x80 5.\r\n' >"$src"

    start_rummix "$src"
    local wid
    wid=$(find_main_window)
    if [ -z "$wid" ]; then fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; fi
    sleep 0.5
    search_for "$wid" "CAFÉ"

    local results="$WORK/temp/temp.rmx"
    wait_for_file "$results" 10 || { fail "no results file $results"; return 1; }
    sleep 0.3
    printf 'Un caf\xe9 noir.\r\nCaf\xc3\xa9 cr\xc3\xa8me.\r\n' >"$WORK/expected.rmx"
    if cmp -s "$results" "$WORK/expected.rmx"; then
        log "temp.rmx holds both lines in their own bytes"
    else
        fail "temp.rmx is not what was expected"
        od -c "$results" | head -n 10
    fi
    "$RUMMIX_FIND" --quiet --find "café" "$src" >"$WORK/cli.rmx"
    cmp -s "$WORK/cli.rmx" "$WORK/expected.rmx" || fail "rummix-find gives other bytes"
    screenshot "$PWD/e2e-eightbit.png"

    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
