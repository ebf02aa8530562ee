#!/usr/bin/env bash
# A gzipped log given on the command line: the window searches the text it
# holds to its end (the results file is published only when the search
# reaches 100 %), and those results are the plain text's.
#
#   bash compressed.sh <path to rummix> <path to rummix-find>
set -u

RUMMIX=${1:?path to rummix}
RUMMIX_FIND=${2:?path to rummix-find}
CAPTION='^RUMMIX32 Rev 3\.19 $'

WORK=$(mktemp -d /tmp/rummix-e2e-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

main() {
    [ -x "$RUMMIX_FIND" ] || { fail "$RUMMIX_FIND not built"; return 1; }
    start_x_server || return 1
    make_shipped_program_dir
    local plain="$WORK/system.log" source="$WORK/system.log.1.gz" i
    for i in $(seq 1 30000); do
        if [ $((i % 1000)) -eq 0 ]; then echo "$i kernel: disk failure on sda"; else echo "$i daemon: all well"; fi
    done >"$plain"
    gzip -c "$plain" >"$source"
    start_rummix "$source"

    local wid
    wid=$(find_main_window)
    if [ -z "$wid" ]; then fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; fi
    sleep 0.5
    search_for "$wid" failure
    local results="$WORK/temp/temp.rmx"
    wait_for_file "$results" 20 || { fail "the search of $source never ended"; return 1; }
    sleep 0.3
    "$RUMMIX_FIND" --quiet --find failure "$plain" >"$WORK/expected.rmx"
    if cmp -s "$results" "$WORK/expected.rmx" && [ "$(grep -c failure "$results")" -eq 30 ]; then
        log "the gzipped source gave the plain text's 30 results"
    else
        fail "temp.rmx differs from the plain text's results"
        head -c 400 "$results" | od -c | head -n 10
    fi
    screenshot "$PWD/e2e-compressed.png"
    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
