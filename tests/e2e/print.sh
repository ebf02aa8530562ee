#!/usr/bin/env bash
# Printing from the real window: search a file, press the main window's
# "Print" button and read the PDF that a machine without a printer gets
# (temp.pdf beside temp.prn) with pdftotext -layout: the page count, the six
# header lines, the rule, and the first and last printed lines of each page.
#
#   bash print.sh <path to rummix>
set -u

RUMMIX=${1:?path to rummix}
CAPTION='^RUMMIX32 Rev 3\.19 $'

WORK=$(mktemp -d /tmp/rummix-e2e-print-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

prepare_program() {
    make_shipped_program_dir
    local i
    SOURCE_FILE="$WORK/printsample.txt"
    for i in $(seq 1 70); do printf 'alpha %03d |column 20\r\nbeta %03d\r\n' "$i" "$i"; done >"$SOURCE_FILE"
}

# The PDF's pages: page N's non-blank lines go to $WORK/page.N.
split_pages() {
    # The pitch of 9-point text in a face of 0.6 em: blanks come out as printed.
    pdftotext -layout -fixed 5.4 "$1" "$WORK/print.txt" || return 1
    awk -v dir="$WORK" 'BEGIN { RS = "\f" } NF { n++; f = dir "/page." n; printf "%s", $0 > f; close(f) } END { print n }' \
        "$WORK/print.txt"
}

# Line $2 of page $1 (non-blank lines counted from 1), blanks trimmed.
page_line() { grep -v '^[[:space:]]*$' "$WORK/page.$1" | sed -n "$2p" | sed 's/^ *//; s/ *$//'; }
last_line() { grep -v '^[[:space:]]*$' "$WORK/page.$1" | tail -n1 | sed 's/^ *//; s/ *$//'; }

expect_equal() {
    if [ "$2" = "$3" ]; then log "$1: $2"; else fail "$1: '$2', expected '$3'"; fi
}

main() {
    command -v pdftotext >/dev/null || { fail "pdftotext missing (poppler-utils)"; return 1; }
    start_x_server || return 1
    prepare_program
    # No print server: the job goes to the PDF file, as on a machine without a printer.
    CUPS_SERVER=/nonexistent/cups.sock
    export CUPS_SERVER
    start_rummix "$SOURCE_FILE"

    local wid
    wid=$(find_main_window)
    if [ -z "$wid" ]; then fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; fi
    sleep 0.5
    search_for "$wid" alpha
    wait_for_file "$WORK/temp/temp.rmx" 10 || { fail "the search wrote no results"; return 1; }
    sleep 0.5

    # The "Print" button: design place 4320,720 twips, 735x270, below the menu bar.
    local t0 t1
    t0=$(date +%s.%N)
    xdotool mousemove --window "$wid" 312 76 click 1
    wait_for_file "$PROGRAM_DIR/temp.pdf" 10 || { fail "no temp.pdf in the program directory"; cat "$WORK/rummix.log"; return 1; }
    t1=$(date +%s.%N)
    log "temp.pdf after $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }') s"
    sleep 0.5
    screenshot "$PWD/e2e-print.png"
    [ -f "$PROGRAM_DIR/temp.prn" ] || fail "no temp.prn"

    local pages
    pages=$(split_pages "$PROGRAM_DIR/temp.pdf") || { fail "pdftotext could not read temp.pdf"; return 1; }
    expect_equal "pages" "$pages" 2
    local p
    for p in 1 2; do
        expect_equal "page $p, line 1" "$(page_line "$p" 1)" "Page  $p"
        case "$(page_line "$p" 2)" in
            "Printed On: "??-??-????*"TimeStamped: "??:??:??) log "page $p, line 2: $(page_line "$p" 2)" ;;
            *) fail "page $p, line 2: '$(page_line "$p" 2)'" ;;
        esac
        case "$(page_line "$p" 3)" in
            "Printed from File: "*printsample.txt) log "page $p, line 3: $(page_line "$p" 3)" ;;
            *) fail "page $p, line 3: '$(page_line "$p" 3)'" ;;
        esac
        expect_equal "page $p, rule" "$(page_line "$p" 4)" "$(printf '%080d' 0 | tr 0 -)"
    done
    # 70 results: 54 on the first page, 16 on the second.
    expect_equal "page 1, first line" "$(page_line 1 5)" "alpha 001 |column 20"
    expect_equal "page 1, last line" "$(last_line 1)" "alpha 054 |column 20"
    expect_equal "page 2, first line" "$(page_line 2 5)" "alpha 055 |column 20"
    expect_equal "page 2, last line" "$(last_line 2)" "alpha 070 |column 20"
    # Time stamp at column 43 where "Page" stands at column 5.
    local line2 line1
    line1=$(grep -v '^[[:space:]]*$' "$WORK/page.1" | sed -n 1p)
    line2=$(grep -v '^[[:space:]]*$' "$WORK/page.1" | sed -n 2p)
    local at_page=${line1%%Page*} at_stamp=${line2%%TimeStamped*}
    expect_equal "time stamp column from Page" "$(( ${#at_stamp} - ${#at_page} ))" 38

    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
