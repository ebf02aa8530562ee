# Helpers shared by the real-window checks. A script that sources this file
# sets WORK (its work directory, removed at the end) and CAPTION (the main
# window's caption as a regular expression) and keeps the ids of what it
# starts in XVFB_PID and APP_PID, so that cleanup ends them.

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

# Starts Xvfb on a display it picks itself and exports DISPLAY. Without
# -noreset the server resets when its last client goes, and a program started
# right after another one ended may find no display to connect to.
start_x_server() {
    local fifo="$WORK/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>"$WORK/xvfb.log" &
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

# A program directory of its own, PROGRAM_DIR=$WORK/prog, holding a copy of
# the program $RUMMIX, and the temp directory $WORK/temp.
make_program_dir() {
    PROGRAM_DIR="$WORK/prog"
    mkdir -p "$PROGRAM_DIR" "$WORK/temp"
    cp "$RUMMIX" "$PROGRAM_DIR/rummix"
}

# make_program_dir with the files shipped beside $RUMMIX copied into it and
# the tips switched off.
make_shipped_program_dir() {
    make_program_dir
    local shipped f
    shipped=$(dirname "$RUMMIX")
    for f in RUMMIX.INI rummixhp.txt tips.txt tipcnt.txt; do
        [ -f "$shipped/$f" ] && cp "$shipped/$f" "$PROGRAM_DIR/"
    done
    printf '\r\nDo_notShowTips\r\n' >>"$PROGRAM_DIR/RUMMIX.INI"
}

# Starts the program of PROGRAM_DIR in the X server with the arguments given,
# its temp directory $WORK/temp and its output in $WORK/rummix.log.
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

# Gives the window the keyboard and sends it key strokes.
keys_to() {
    local wid=$1
    shift
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    sleep 0.3
    xdotool key --delay 150 "$@"
}

# Alt alone puts the menu bar into keyboard mode on "File"; Down opens the
# menu, Up wraps to its last item, Exit.
exit_through_menu() { keys_to "$1" alt Down Up Return; }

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
