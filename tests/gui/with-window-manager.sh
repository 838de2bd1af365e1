#!/bin/sh
# Runs a test program of windows as a user's desktop shows them: on an X server of its own with a
# small window manager. Without Xvfb or icewm it runs offscreen and says so.
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v icewm >/dev/null 2>&1; then
    echo "no Xvfb or icewm here: the windows run offscreen"
    QT_QPA_PLATFORM=offscreen exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
    icewm >/dev/null 2>&1 &
    wm=$!
    # Until the window manager has taken the screen, windows would be mapped without it.
    i=0
    while [ $i -lt 100 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        sleep 0.1
        i=$((i + 1))
    done
    QT_QPA_PLATFORM=xcb "$@"
    status=$?
    kill $wm 2>/dev/null
    exit $status' sh "$@"
