#!/usr/bin/env bash
# The installed program: install the build into a temporary prefix, check
# the desktop entry, icons, manual pages and AppStream metadata, build the
# Debian package from the same tree and have lintian check it, then start
# the installed rummix under Xvfb with a fresh home directory. The first
# start must make ~/.config/rummix and seed it with the shipped files; a
# setting stored there (the CSV spacing, through its Save Setting button)
# must still be in force after a restart, as the results of a Comma
# Delimited search show.
#
#   bash install.sh <cmake> <build directory> <source directory>
#
# Screenshots are left in the current directory (the build tree under ctest).
set -u

CMAKE=${1:?path to cmake}
BUILD=${2:?build directory}
SOURCE=${3:?source directory}
CAPTION='^RUMMIX32 Rev 3\.19 $'
APP_ID=org.rummix.Rummix

WORK=$(mktemp -d /tmp/rummix-install-XXXXXX)
. "$(dirname "$0")/lib.sh"
trap cleanup EXIT

PREFIX="$WORK/prefix"
USER_HOME="$WORK/home"
USER_DIR="$USER_HOME/.config/rummix"

install_into_prefix() {
    "$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
        { fail "cmake --install failed"; cat "$WORK/install.log"; return 1; }
    local f
    for f in bin/rummix bin/rummix-find share/applications/$APP_ID.desktop \
             share/icons/hicolor/scalable/apps/$APP_ID.svg share/icons/hicolor/48x48/apps/$APP_ID.png \
             share/icons/hicolor/128x128/apps/$APP_ID.png share/metainfo/$APP_ID.metainfo.xml \
             share/man/man1/rummix.1.gz share/man/man1/rummix-find.1.gz \
             share/doc/rummix/copyright share/doc/rummix/changelog.gz; do
        [ -f "$PREFIX/$f" ] || fail "not installed: $f"
    done
    for f in "$SOURCE"/dist/*; do
        cmp -s "$f" "$PREFIX/share/rummix/$(basename "$f")" || fail "shipped file not installed: $(basename "$f")"
    done
    log "installed into $PREFIX"
}

check_desktop_entry() {
    local entry="$PREFIX/share/applications/$APP_ID.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
    grep -qx 'Exec=rummix %f' "$entry" || fail "desktop entry: Exec is not 'rummix %f'"
    grep -qx "Icon=$APP_ID" "$entry" || fail "desktop entry: Icon is not $APP_ID"
    grep -q '^MimeType=.*text/plain;' "$entry" && grep -q '^MimeType=.*text/csv;' "$entry" ||
        fail "desktop entry: no MIME types for plain text and CSV"
    # The PNG's IHDR chunk holds its width and height, 4 bytes each, at byte 16.
    local size
    size=$(od -An -tx1 -j16 -N8 "$PREFIX/share/icons/hicolor/48x48/apps/$APP_ID.png" | tr -d ' \n')
    [ "$size" = 0000003000000030 ] || fail "48x48 icon is not 48 by 48 px ($size)"
}

# Every long option of rummix-find --help has its entry in its manual page,
# and the manual page names no option that --help does not; groff reads both
# manual pages without a warning.
check_manual_pages() {
    local page="$WORK/rummix-find.1"
    zcat "$PREFIX/share/man/man1/rummix-find.1.gz" >"$page" || { fail "manual page unreadable"; return 1; }
    "$PREFIX/bin/rummix-find" --help | grep -o -- '--[a-z][a-z-]*' | sort -u >"$WORK/help.opts"
    # The tag line after each .TP of the OPTIONS section names the options.
    sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | awk '/^\.TP/ { getline; print }' |
        grep -o -- '\\-\\-[a-z][a-z\\-]*' | sed 's/\\-/-/g' | sort -u >"$WORK/man.opts"
    if diff "$WORK/help.opts" "$WORK/man.opts" >"$WORK/opts.diff"; then
        log "manual page agrees with --help ($(wc -l <"$WORK/help.opts") options)"
    else
        fail "options of --help (<) and of the manual page (>) differ"
        cat "$WORK/opts.diff"
    fi
    local name warnings
    for name in rummix rummix-find; do
        warnings=$(zcat "$PREFIX/share/man/man1/$name.1.gz" | groff -t -man -ww -z 2>&1)
        [ -z "$warnings" ] || fail "groff warns about $name(1): $warnings"
    done
}

# The AppStream metadata is valid and belongs to the installed desktop entry
# (validate-tree checks each metainfo file as 'appstreamcli validate' does,
# and that the desktop entry it names is installed). Its newest release, the
# newest entry of the changelog and the program's version are the same.
check_appstream() {
    appstreamcli validate-tree --no-net "$PREFIX" >"$WORK/appstream.log" 2>&1 ||
        { fail "appstreamcli refuses the metadata"; cat "$WORK/appstream.log"; }
    local program metainfo changelog
    program=$("$PREFIX/bin/rummix-find" --version | awk '{ print $2 }')
    metainfo=$(grep -o -m1 '<release version="[^"]*"' "$PREFIX/share/metainfo/$APP_ID.metainfo.xml" | cut -d'"' -f2)
    changelog=$(zcat "$PREFIX/share/doc/rummix/changelog.gz" | sed -n '1s/^rummix (\([^)]*\)).*/\1/p')
    [ "$metainfo" = "$program" ] && [ "$changelog" = "$program" ] ||
        fail "versions differ: program '$program', metainfo '$metainfo', changelog '$changelog'"
}

# The Debian package built from this tree gives lintian nothing to warn about.
check_debian_package() {
    local cpack
    cpack="$(dirname "$CMAKE")/cpack"
    "$cpack" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/deb" >"$WORK/cpack.log" 2>&1 ||
        { fail "cpack could not build the package"; cat "$WORK/cpack.log"; return 1; }
    local deb
    deb=$(ls "$WORK"/deb/rummix_*.deb)
    if lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1; then
        log "lintian passes $(basename "$deb")"
    else
        fail "lintian finds errors or warnings in $(basename "$deb")"
        cat "$WORK/lintian.log"
    fi
}

start_installed() {
    env -u XDG_CONFIG_HOME -u TEMP HOME="$USER_HOME" QT_QPA_PLATFORM=xcb \
        "$PREFIX/bin/rummix" "$@" >"$WORK/rummix.log" 2>&1 &
    APP_PID=$!
}

# Waits for the main window, closing the tips of the day when the shipped
# configuration shows them at start-up, and prints the window's id.
main_window_after_tips() {
    local i tip wid
    for i in $(seq 150); do
        tip=$(xdotool search --onlyvisible --name '^TIP OF THE DAY$' 2>/dev/null | head -n1)
        if [ -n "$tip" ]; then
            keys_to "$tip" Escape
            continue
        fi
        wid=$(xdotool search --onlyvisible --name "$CAPTION" 2>/dev/null | head -n1)
        if [ -n "$wid" ]; then echo "$wid"; return 0; fi
        sleep 0.1
    done
    return 1
}

# Options (the fifth menu), its last item: Processing File Options.
open_processing_options() {
    keys_to "$1" alt Right Right Right Right Down Up Return
    timeout 5 xdotool search --sync --onlyvisible --name '^File Processing Options$' >/dev/null 2>&1 ||
        { fail "File Processing Options did not open"; return 1; }
    sleep 0.3
}

first_start() {
    start_installed
    local wid
    wid=$(main_window_after_tips) || { fail "no window captioned '$CAPTION'"; cat "$WORK/rummix.log"; return 1; }
    screenshot "$PWD/e2e-install-first.png"
    local f
    for f in "$PREFIX"/share/rummix/*; do
        cmp -s "$f" "$USER_DIR/$(basename "$f")" || fail "$USER_DIR not seeded with $(basename "$f")"
    done
    log "per-user directory seeded"

    # Focus starts on the Text Mode button; Tab goes to the spaces box, its
    # Save Setting button appends the line to the configuration.
    open_processing_options "$wid" || return 1
    xdotool key --delay 150 Tab ctrl+a 9 Tab space Escape
    sleep 0.5
    tail -n 3 "$USER_DIR/RUMMIX.INI" | grep -q $'^CSV RECORD SPACING = 9\r$' ||
        fail "the spacing was not stored in $USER_DIR/RUMMIX.INI"
    [ -f "$USER_DIR/rummix.bak" ] || fail "no backup rummix.bak beside the configuration"
    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 10
}

# After a restart the spacing is in force: a Comma Delimited search lays its
# columns out with 9 blanks, as rummix-find --spacing 9 does (5 by default).
second_start() {
    local source_file="$WORK/people.csv"
    printf 'name,city\r\nalpha,Paris\r\nbeta,Rome\r\nalphabet soup,Oslo\r\n' >"$source_file"
    start_installed "$source_file"
    local wid
    wid=$(main_window_after_tips) || { fail "no window after the restart"; cat "$WORK/rummix.log"; return 1; }
    open_processing_options "$wid" || return 1
    xdotool key --delay 150 Down Down Return  # Comma Delimited mode, OK
    sleep 0.5
    search_for "$wid" alpha
    local results="$USER_DIR/temp.rmx"  # no TEMP: the temp directory is the program directory
    wait_for_file "$results" 10 || { fail "no results file $results"; return 1; }
    sleep 0.3
    screenshot "$PWD/e2e-install-restart.png"
    "$PREFIX/bin/rummix-find" -q --mode csv --spacing 9 --find alpha "$source_file" >"$WORK/expected.rmx"
    if cmp -s "$results" "$WORK/expected.rmx"; then
        log "the stored spacing is in force after the restart"
    else
        fail "results differ from rummix-find --spacing 9"
        od -c "$results" | head -n 10
    fi
    exit_through_menu "$wid"
    expect_clean_end "$APP_PID" 10
}

main() {
    install_into_prefix || return 1
    check_desktop_entry
    check_manual_pages
    check_appstream
    check_debian_package
    mkdir -p "$USER_HOME"
    start_x_server || return 1
    first_start || return 1
    second_start
}

main
[ "$FAILED" -eq 0 ] && log "passed"
exit "$FAILED"
