#!/usr/bin/env bash
# Outside programs in a real X server. The browser and the spreadsheet are one
# small script that records the moment and the arguments of each start. The
# check presses Web with two engines enabled and terms that a shell would act
# on (the addresses, their order and the pause between them are recorded),
# sends the results window to the spreadsheet through the File menu (the
# file's bytes and the argument), and double-clicks a link in the results of
# an .htm source: the browse window shows its address, and Browse starts the
# browser with exactly that address.
#
#   bash web.sh <path to rummix>
set -u

RUMMIX=${1:?path to rummix}
CAPTION='^RUMMIX32 Rev 3\.19 $'

WORK=$(mktemp -d /tmp/rummix-e2e-Web-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

LOG="$WORK/launches"
LINK='http://www.example.com/e2e/page.html'

prepare_program() {
    make_program_dir
    mkdir -p "$WORK/bin"
    cp "$(dirname "$RUMMIX")/RUMMIX.INI" "$PROGRAM_DIR/"
    # One line per start: the time, the number of arguments, the arguments.
    cat >"$WORK/bin/Recorder" <<EOF
#!/bin/sh
printf '%s\t%s\t%s\n' "\$(date +%s.%N)" "\$#" "\$*" >>"$LOG"
EOF
    chmod +x "$WORK/bin/Recorder"
    {
        printf '\r\nDo_notShowTips\r\n'
        printf 'WEBBROWSER = %s\r\nEXCEL = %s\r\n' "$WORK/bin/Recorder" "$WORK/bin/Recorder"
        for e in THUNDERSTONE LYCOS WEBCRAWLER ALTAVISTA GO2NET; do printf 'SEARCHENGINE_%s = FALSE\r\n' $e; done
        printf 'WEBHOST_DOGPILE = dogpile.test\r\nWEBHOST_YAHOO = yahoo.test\r\n'
    } >>"$PROGRAM_DIR/RUMMIX.INI"
    SOURCE_FILE="$WORK/Bookmarks.htm"
    printf '<A HREF="%s" ADD_DATE="1">Example Page</A>\r\n<P>no link here\r\n' "$LINK" >"$SOURCE_FILE"
}

# Waits up to $2 seconds for the launch log to hold $1 lines.
wait_for_launches() {
    local i
    for i in $(seq $(($2 * 10))); do
        [ "$(wc -l <"$LOG" 2>/dev/null || echo 0)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "expected $1 launches, have: $(cat "$LOG" 2>/dev/null)"
    return 1
}

# Field 2 (the argument count) and 3 (the arguments) of launch $1 must be 1 and $2.
expect_launch() {
    local line
    line=$(sed -n "$1p" "$LOG")
    if [ "$(cut -f2 <<<"$line")" = 1 ] && [ "$(cut -f3- <<<"$line")" = "$2" ]; then
        log "launch $1: $2"
    else
        fail "launch $1 was '$line', expected one argument '$2'"
    fi
}

web_search() {
    local wid=$1
    # FIND at 600,2280 twips and AND 1 at 3240,2280, below the menu bar.
    xdotool mousemove --window "$wid" 100 182 click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 30 'cat "$(touch PWNED)";`touch PWNED2`&x'
    xdotool mousemove --window "$wid" 270 182 click 1
    sleep 0.3
    xdotool type --delay 30 'red fox'
    # The Web button at 8520,240.
    xdotool mousemove --window "$wid" 592 59 click 1
    wait_for_launches 2 15 || return 1
    local terms='cat "$(touch PWNED)";`touch PWNED2`&x'
    expect_launch 1 "http://dogpile.test/texis/search?sa=1&q=$terms%20and%20red fox&fs=web&ss=&to=forty"
    expect_launch 2 "http://yahoo.test/bin/search?p=$terms+red fox"
    local pause
    pause=$(awk -F'\t' 'NR==1{a=$1} NR==2{printf "%.1f", $1-a}' "$LOG")
    log "pause between the two launches: ${pause}s"
    awk -v p="$pause" 'BEGIN{exit !(p >= 4.4 && p <= 6.0)}' || fail "pause ${pause}s, expected 4.5s"
    if find "$WORK" -name 'PWNED*' | grep -q .; then fail "typed text ran as a command"; fi
}

send_to_spreadsheet() {
    local wid=$1
    # File menu: Up from the top wraps to Exit, once more is Send; its third item.
    keys_to "$wid" alt Down Up Up Right Down Down Return
    wait_for_launches 3 10 || return 1
    expect_launch 3 "$WORK/temp/temp.csv"
    if cmp -s "$WORK/temp/temp.csv" <(cat "$WORK/temp/temp.rmx"; printf '\r\n'); then
        log "temp.csv holds the results window and a line end"
    else
        fail "temp.csv is not the results window's text"; od -c "$WORK/temp/temp.csv" | head
    fi
}

follow_link() {
    local wid=$1
    screenshot "$PWD/e2e-web-results.png"
    # "HREF" of the first results line: the results window starts at 120,3360.
    xdotool mousemove --window "$wid" 42 251 click --repeat 2 --delay 80 1
    local bw
    bw=$(timeout 10 xdotool search --sync --onlyvisible --name '^BROWSE  URL LOCATION$' 2>/dev/null | head -n1)
    [ -n "$bw" ] || { fail "no browse window"; return 1; }
    sleep 0.5
    screenshot "$PWD/e2e-browse.png"
    # The address box has the keyboard; Tab moves to Browse.
    keys_to "$bw" Tab space
    wait_for_launches 4 10 || return 1
    expect_launch 4 "$LINK"
}

main() {
    start_x_server || return 1
    prepare_program
    start_rummix "$SOURCE_FILE"
    local wid
    wid=$(find_main_window)
    [ -n "$wid" ] || { fail "no main window"; cat "$WORK/rummix.log"; return 1; }
    sleep 0.5

    search_for "$wid" HREF
    wait_for_file "$WORK/temp/temp.rmx" 10 || { fail "no results"; return 1; }
    sleep 0.3
    web_search "$wid"
    send_to_spreadsheet "$wid"
    follow_link "$wid"

    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
