#!/usr/bin/env bash
# The favourite file buttons and the target file in a real X server: a
# configuration with one favourite file, a click on its button, a search,
# "Copy to" and "Append to" compared byte for byte with the expected target
# file (the results' own bytes, a Windows-1252 line and a U+2029 among them),
# the SOURCE box dragged onto the TARGET box, where "Copy to" must refuse to
# overwrite the source, and the SOURCE box dragged onto another button, which
# must append the button's lines to RUMMIX.INI.
#
#   bash files.sh <path to rummix>
set -u

RUMMIX=${1:?path to rummix}
CAPTION='^RUMMIX32 Rev 3\.19 $'

WORK=$(mktemp -d /tmp/rummix-e2e-files-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

# Places in the window (pixels from its top-left corner, below the menu bar
# at the design's places): the centres of the controls used.
MENU=19
at() { echo "$1 $(($2 + MENU))"; }
FILE1_BUTTON=$(at 56 84)
FILE2_BUTTON=$(at 152 84)
SOURCE_BOX=$(at 336 25)
TARGET_BOX=$(at 120 25)
COPY_TO=$(at 160 48)
APPEND_TO=$(at 60 48)

prepare_program() {
    make_program_dir
    SOURCE_FILE="$WORK/notes.txt"
    printf 'alpha one\r\nbeta two\r\nALPHA three\r\nalpha caf\351\r\nalpha x\342\200\251y\r\n' >"$SOURCE_FILE"
    printf 'RUMMIX32 settings\r\nDo_notShowTips\r\nFind_File01 = %s\r\nHelp_File01_Text= Notes\r\n' \
        "$SOURCE_FILE" >"$PROGRAM_DIR/RUMMIX.INI"
    TARGET="$PROGRAM_DIR/save.rmx"
}

click_at() {
    local wid=$1 x=$2 y=$3
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    sleep 0.5
}

expect_same() {
    local what=$1 actual=$2 expected=$3
    if cmp -s "$actual" "$expected"; then
        log "$what as expected"
    else
        fail "$what differs"
        od -c "$actual" | head -n 20
    fi
}

# Presses on the SOURCE box, moves to the button in steps and lets go there.
drag_source_to() {
    local wid=$1 x=$2 y=$3
    # shellcheck disable=SC2086
    xdotool mousemove --window "$wid" $SOURCE_BOX mousedown 1
    sleep 0.3
    local sx sy i
    read -r sx sy <<<"$SOURCE_BOX"
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$wid" $((sx + (x - sx) * i / 8)) $((sy + (y - sy) * i / 8))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
}

main() {
    start_x_server || return 1
    prepare_program
    (cd "$WORK" && TEMP="$WORK/temp" QT_QPA_PLATFORM=xcb "$PROGRAM_DIR/rummix" >"$WORK/rummix.log" 2>&1) &
    APP_PID=$!
    local wid
    wid=$(find_main_window)
    if [ -z "$wid" ]; then fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; fi
    sleep 0.5

    # shellcheck disable=SC2086
    click_at "$wid" $FILE1_BUTTON
    search_for "$wid" alpha
    wait_for_file "$WORK/temp/temp.rmx" 10 || { fail "no results file"; return 1; }
    sleep 0.5
    screenshot "$PWD/e2e-files-search.png"

    # The window holds the matching lines; a transfer writes their bytes
    # as temp.rmx holds them and adds CR LF.
    printf 'alpha one\r\nALPHA three\r\nalpha caf\351\r\nalpha x\342\200\251y\r\n' >"$WORK/found"
    expect_same "temp.rmx" "$WORK/temp/temp.rmx" "$WORK/found"
    printf '\r\n' | cat "$WORK/found" - >"$WORK/once"
    # shellcheck disable=SC2086
    click_at "$wid" $COPY_TO
    expect_same "Copy to" "$TARGET" "$WORK/once"
    # shellcheck disable=SC2086
    click_at "$wid" $APPEND_TO
    cat "$WORK/once" "$WORK/once" >"$WORK/twice"
    expect_same "Append to" "$TARGET" "$WORK/twice"

    # The SOURCE box onto the TARGET box, then Copy to: a message box, and
    # the source keeps its lines.
    cp "$SOURCE_FILE" "$WORK/source.before"
    # shellcheck disable=SC2086
    drag_source_to "$wid" $TARGET_BOX
    sleep 0.5
    # shellcheck disable=SC2086
    click_at "$wid" $COPY_TO
    local message
    message=$(timeout 10 xdotool search --sync --onlyvisible --name '^RUMMIX$' | head -n1)
    screenshot "$PWD/e2e-files-onto-source.png"
    if [ -z "$message" ]; then
        fail "no message after Copy to onto the source"
    else
        keys_to "$message" Return
        sleep 0.5
    fi
    expect_same "the source after Copy to onto it" "$SOURCE_FILE" "$WORK/source.before"

    # The SOURCE box onto File2: the dialog, a help text, OK.
    cp "$PROGRAM_DIR/RUMMIX.INI" "$WORK/ini.before"
    # shellcheck disable=SC2086
    drag_source_to "$wid" $FILE2_BUTTON
    local dialog
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^File Button  Assign or Re-Assign$' | head -n1)
    if [ -z "$dialog" ]; then
        screenshot "$PWD/e2e-files-drag.png"
        fail "no assignment dialog after the drag"
        return 1
    fi
    sleep 0.5
    xdotool type --delay 40 "My notes"
    screenshot "$PWD/e2e-files-dialog.png"
    # Out of the help box, past the check box, onto OK.
    xdotool key --delay 200 Tab Tab space
    sleep 1
    # The button keeps the path as it is on disk.
    { cat "$WORK/ini.before"
      printf 'Find_File02 = %s\r\n\r\nHelp_File02_Text= My notes\r\n\r\nHeader_File02 =alpha one\r\n\r\n' "$SOURCE_FILE"
    } >"$WORK/ini.expected"
    expect_same "RUMMIX.INI after the drag" "$PROGRAM_DIR/RUMMIX.INI" "$WORK/ini.expected"
    expect_same "rummix.bak" "$PROGRAM_DIR/rummix.bak" "$WORK/ini.before"
    screenshot "$PWD/e2e-files-assigned.png"

    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 5
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
