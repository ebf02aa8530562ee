#!/usr/bin/env bash
# What a screen reader can read, in a real X server with the accessibility
# bus (AT-SPI) on a session bus of its own. The program starts with the
# shipped files, tips on and a file on its command line. Every value the tip
# window shows (the tip's number, its text, the check box) and every value the
# main window shows after a search (SOURCE, TARGET, date, terms, results, the
# status panels' counts and places, the bank light, the file buttons'
# captions) must be read back from the accessibility tree.
#
#   bash accessibility.sh <path to rummix>
set -u

RUMMIX=${1:?path to rummix}
CAPTION='^RUMMIX32 Rev 3\.19 $'
MAIN_NAME='RUMMIX32 Rev 3.19 '
TIPS_NAME='TIP OF THE DAY'
PYTHON=/usr/bin/python3  # the system's, where python3-pyatspi lives
DUMP="$(dirname "$0")/atspi_dump.py"

WORK=$(mktemp -d /tmp/rummix-a11y-XXXXXX)
. "$(dirname "$0")/lib.sh"
BUS_PID=
stop_bus() {
    if [ -n "$BUS_PID" ] && kill -0 "$BUS_PID" 2>/dev/null; then kill "$BUS_PID"; fi
}
trap cleanup_all EXIT
cleanup_all() {
    # The program first, while its bus is still there; then the bus.
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill "$APP_PID"; wait "$APP_PID" 2>/dev/null; fi
    APP_PID=
    stop_bus
    cleanup
}

# A session bus of its own; the accessibility bus is started on it on demand.
start_session_bus() {
    local out
    out=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || {
        fail "no session bus"; return 1; }
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    BUS_PID=$(sed -n 2p <<<"$out")
    log "session bus $BUS_PID"
}

# The line of the dump $1 whose role is $2 and name $3 (first one).
node() { awk -F'\t' -v r="$2" -v n="$3" '$1 == r && $2 == n { print; exit }' "$1"; }
# Field $4 (2 name, 3 description, 4 text, 5 states) of that line.
field() { node "$1" "$2" "$3" | cut -f"$4"; }

# expect <what> <actual> <expected>
expect() {
    if [ "$2" = "$3" ]; then log "reads $1: '$2'"; else fail "$1 reads '$2', not '$3'"; fi
}
# expect_match <what> <actual> <extended regular expression>
expect_match() {
    if [[ $2 =~ $3 ]]; then log "reads $1: '$2'"; else fail "$1 reads '$2', which is not /$3/"; fi
}

tips_window() {
    local dump="$WORK/tips.txt"
    "$PYTHON" "$DUMP" rummix "$TIPS_NAME" >"$dump" || { fail "the tips window is not in the tree"; return 1; }
    expect "the tip's number" "$(field "$dump" label "TIP 1" 2)" "TIP 1"
    expect "what the number is" "$(field "$dump" label "TIP 1" 3)" "Tip number"
    expect "the tip" "$(field "$dump" text Tip 4)" "$(head -n1 "$PROGRAM_DIR/tips.txt" | tr -d '\r')"
    expect_match "the check box" "$(field "$dump" "check box" "Show Tips of the Day" 5)" "checked"
}

main_window() {
    local dump="$WORK/main.txt" data=$1
    "$PYTHON" "$DUMP" rummix "$MAIN_NAME" >"$dump" || { fail "the main window is not in the tree"; return 1; }
    expect "the SOURCE file" "$(field "$dump" text "SOURCE File" 4)" "$data"
    expect_match "the SOURCE file's date" "$(field "$dump" text "SOURCE File Date" 4)" \
        "^[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$"
    expect "the TARGET file" "$(field "$dump" text "TARGET File" 4)" "$PROGRAM_DIR/save.rmx"
    expect "the FIND term" "$(field "$dump" text FIND 4)" "bob"
    expect_match "the results" "$(field "$dump" text "Search Results Window" 4)" "bob 456"
    # The status bar's panels are read by their texts.
    local panels
    panels=$(awk -F'\t' '$1 == "label" { print $2 }' "$dump")
    local want
    # The places are shown as the program spells them (letter case aside);
    # a search shorter than one status interval shows no time.
    for want in "^Lines: 3$" "^%Done: 100$" "^Time:" "^Found: 1$" "^Mode: Text/" "^Bank 1$" \
                "^Path: $PROGRAM_DIR$" "^Temp: $WORK/temp$"; do
        local got
        got=$(grep -i -E -m1 "$want" <<<"$panels")
        if [ -n "$got" ]; then log "reads a status panel: '$got'"; else fail "no status panel reads /$want/"; fi
    done
    expect "the light of the bank shown" "$(field "$dump" label "Bank 1 light" 3)" "lit"
    # The file buttons by their captions (the shipped file assigns the first).
    local buttons
    buttons=$(awk -F'\t' '$1 == "push button" && $5 ~ /showing/ && ($2 ~ /^File button / || $2 ~ /^[A-Z0-9_]+$/)' "$dump" | wc -l)
    [ "$buttons" -ge 10 ] && log "reads $buttons file buttons" || fail "reads only $buttons file buttons"
}

main() {
    command -v dbus-daemon >/dev/null || { fail "dbus-daemon is not installed (./setup.sh)"; return 1; }
    "$PYTHON" -c 'import pyatspi' 2>/dev/null || { fail "python3-pyatspi is not installed (./setup.sh)"; return 1; }
    start_x_server || return 1
    start_session_bus || return 1
    make_program_dir
    local shipped f
    shipped=$(dirname "$RUMMIX")
    for f in RUMMIX.INI rummixhp.txt tips.txt tipcnt.txt; do cp "$shipped/$f" "$PROGRAM_DIR/"; done
    local data="$WORK/data/phones.txt"
    mkdir -p "$WORK/data"
    printf 'ann 123\r\nbob 456\r\ncat 789\r\n' >"$data"

    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_rummix "$data"
    local tips
    tips=$(timeout 15 xdotool search --sync --onlyvisible --name "^$TIPS_NAME\$" 2>/dev/null | head -n1)
    [ -n "$tips" ] || { fail "no tips window"; cat "$WORK/rummix.log"; return 1; }
    sleep 0.5
    tips_window
    keys_to "$tips" Return  # DONE

    local wid
    wid=$(find_main_window)
    [ -n "$wid" ] || { fail "no window captioned '$CAPTION'"; return 1; }
    sleep 0.5
    search_for "$wid" bob
    wait_for_file "$WORK/temp/temp.rmx" 10 || { fail "the search wrote no temp.rmx"; return 1; }
    sleep 0.5
    main_window "$data"
    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
