#!/bin/sh
# Starts an installed brondel launcher the way a player would: from an unrelated directory, with a
# fresh HOME and no XDG_DATA_HOME, on a private X server. Passes when the window opens, the main
# menu takes Escape and the game exits 0, the window has the class of the desktop entry, the
# player's directory holds the resource links, the table and the default settings (track 0, effects
# on), and nothing was written to the current directory, elsewhere in HOME or under the prefix.
#
#   check_started.sh LAUNCHER [SCREENSHOT.png]
#
# Needs Xvfb, xdotool and xprop; the screenshot also needs xwd and ImageMagick's convert.
set -u

launcher=$(readlink -f "$1")
shot=${2-}
prefix=$(dirname "$(dirname "$launcher")")

work=$(mktemp -d "${TMPDIR:-/tmp}/brondel-start.XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for f in "$work/game.out" "$work/game.err"; do
        [ -s "$f" ] && sed "s|^|$(basename "$f"): |" "$f" >&2
    done
    exit 1
}

mkdir "$work/home" "$work/elsewhere"
player=$work/home/.local/share/brondel

# Everything under the prefix, with sizes and times, to compare after the game has run.
list_prefix() {
    find "$prefix" -printf '%P %y %s %T@ %l\n' | LC_ALL=C sort
}
list_prefix >"$work/prefix.before"

# -displayfd picks a free display number, so parallel runs do not collide.
Xvfb -displayfd 3 -screen 0 640x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1))
    [ $i -le 100 ] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
    sleep 0.1
done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY

cd "$work/elsewhere" || exit 1
env -u XDG_DATA_HOME HOME="$work/home" "$launcher" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Brondel$' | head -n1)
[ -n "$window" ] || fail "no window named Brondel within 20 s"
echo "window $window on $DISPLAY"
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "brondel", "Brondel"' ] || fail "the window's class: $class"

# The intro shows for two seconds and then fades; the menu drops keys pressed before it waits.
sleep 5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the menu"
if [ -n "$shot" ]; then
    xwd -silent -id "$window" | convert xwd:- "$shot" || fail "cannot capture the window"
    colours=$(convert "$shot" -format %k info:)
    echo "screenshot $shot: $colours colours"
    [ "$colours" -gt 1 ] || fail "the window is one flat colour"
fi

# Escape has to be held until the menu has looked at the key state, not just tapped.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
i=0
while kill -0 "$game_pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 5 ] || fail "the menu did not end the game on Escape"
    xdotool keydown Escape
    sleep 0.3
    xdotool keyup Escape
    sleep 1
done
wait "$game_pid"
status=$?
game_pid=
[ $status -eq 0 ] || fail "the game exited with $status"

for name in images.dat sounds.dat; do
    [ -L "$player/$name" ] || fail "$player/$name is not a link"
    target=$(readlink -f "$player/$name")
    [ "$target" = "$(readlink -f "$prefix/share/brondel/$name")" ] ||
        fail "$player/$name points to $target"
done
[ -f "$player/highscore.dat" ] && [ -s "$player/highscore.dat" ] ||
    fail "the game left no highscore.dat in $player"
# The first byte of a settings file is its digit complemented: 0xCF for 0, 0xCE for 1.
for entry in cm.dat:cf so.dat:ce; do
    first=$(od -An -tx1 -N1 "$player/${entry%:*}" 2>/dev/null | tr -d ' ')
    [ "$first" = "${entry#*:}" ] || fail "${entry%:*} of a first run starts with '$first'"
done

[ -z "$(ls -A "$work/elsewhere")" ] ||
    fail "files were written to the current directory: $(ls -A "$work/elsewhere")"
stray=$(cd "$work/home" && find . -mindepth 1 ! -path ./.local ! -path ./.local/share \
    ! -path ./.local/share/brondel ! -path './.local/share/brondel/*')
[ -z "$stray" ] || fail "files were written to HOME: $stray"
list_prefix >"$work/prefix.after"
cmp -s "$work/prefix.before" "$work/prefix.after" ||
    fail "the prefix changed: $(diff "$work/prefix.before" "$work/prefix.after")"

echo "player directory: $(ls -A "$player" | tr '\n' ' ')"
echo "started, showed the menu and left it with status 0"
