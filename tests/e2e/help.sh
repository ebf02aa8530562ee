#!/usr/bin/env bash
# Tips of the day and the help window in a real X server. The program starts
# with the shipped files and tips on, as a first start does: the tips window
# must come up with tip 1; "Next Tip" twice and "DONE" must leave the counter
# three tips further on. Then a Help menu entry opens its topic, whose text,
# read back through Select All and Copy, must be the topic's block of the
# shipped help file.
#
#   bash help.sh <path to rummix>
#
# Screenshots are left in the current directory (the build tree under ctest).
set -u

RUMMIX=${1:?path to rummix}
CAPTION='^RUMMIX32 Rev 3\.19 $'
TIPS_CAPTION='^TIP OF THE DAY$'
HELP_CAPTION="^Rummix's Help Window\$"
MARKER='*** APPEND TO TARGET'  # the Help menu's second entry

WORK=$(mktemp -d /tmp/rummix-help-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

prepare_program() {
    make_program_dir
    local shipped f
    shipped=$(dirname "$RUMMIX")
    for f in RUMMIX.INI rummixhp.txt tips.txt tipcnt.txt; do
        cp "$shipped/$f" "$PROGRAM_DIR/" || { fail "$f is not shipped beside the program"; return 1; }
    done
}

# Waits for a tips window other than the one given and prints its id.
next_tips_window() {
    local previous=$1 i wid
    for i in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name "$TIPS_CAPTION" 2>/dev/null | head -n1)
        if [ -n "$wid" ] && [ "$wid" != "$previous" ]; then echo "$wid"; return 0; fi
        sleep 0.1
    done
    return 1
}

# The keyboard starts on DONE; Tab reaches Next Tip.
tips_at_startup() {
    local wid= answer n=0
    for answer in next next done; do
        wid=$(next_tips_window "$wid") || { fail "no tips window (showing $((n + 1)))"; return 1; }
        n=$((n + 1))
        sleep 0.5
        [ "$n" -eq 1 ] && screenshot "$PWD/e2e-help-tip.png"
        if [ "$answer" = next ]; then keys_to "$wid" Tab space; else keys_to "$wid" Return; fi
    done
    local counter
    counter=$(od -An -c "$PROGRAM_DIR/tipcnt.txt" | tr -s ' ')
    if [ "$(cat "$PROGRAM_DIR/tipcnt.txt")" = $'4\r' ]; then
        log "three tips shown; tipcnt.txt holds 4"
    else
        fail "tipcnt.txt holds '$counter' after three tips from tip 1"
    fi
}

# The block of a marker in the shipped help file, without its CRs.
help_block() {
    awk -v m="$1" 'index(toupper($0), m) { on = 1 } on && index($0, ">>>") { exit } on { print }' \
        "$PROGRAM_DIR/rummixhp.txt" | tr -d '\r'
}

help_topic() {
    local wid=$1
    # Alt puts the menu bar on File; Right six times reaches Help; Down opens
    # it on its first entry (Rummix); one more Down is Append to Target.
    keys_to "$wid" alt Right Right Right Right Right Right Down Down Return
    local help
    help=$(timeout 10 xdotool search --sync --onlyvisible --name "$HELP_CAPTION" 2>/dev/null | head -n1)
    [ -n "$help" ] || { fail "the help window did not open"; return 1; }
    sleep 0.5
    screenshot "$PWD/e2e-help-topic.png"
    keys_to "$help" ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -o >"$WORK/shown.txt" 2>"$WORK/xclip.log" || { fail "nothing to read on the clipboard"; cat "$WORK/xclip.log"; }
    help_block "$MARKER" >"$WORK/expected.txt"
    if [ -s "$WORK/expected.txt" ] && diff <(cat "$WORK/expected.txt") <(sed -e '$a\' "$WORK/shown.txt") >"$WORK/help.diff"; then
        log "the help window shows the block of '$MARKER'"
    else
        fail "the help window's text differs from the block of '$MARKER'"
        head -n 20 "$WORK/help.diff"
    fi
    keys_to "$help" Return  # Done
    sleep 0.3
    [ -z "$(xdotool search --onlyvisible --name "$HELP_CAPTION" 2>/dev/null)" ] || fail "Done left the help window open"
}

main() {
    command -v xclip >/dev/null || { fail "xclip is not installed (./setup.sh)"; return 1; }
    start_x_server || return 1
    prepare_program || return 1
    start_rummix

    tips_at_startup || { cat "$WORK/rummix.log"; return 1; }
    local wid
    wid=$(find_main_window)
    [ -n "$wid" ] || { fail "no window captioned '$CAPTION' after the tips"; return 1; }
    sleep 0.5
    help_topic "$wid"
    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
