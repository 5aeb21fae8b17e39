#!/bin/sh
# The installed launcher's answers: every failure the manual page lists is one line on standard
# error with status 1, --help and --version need no player's directory, a relative XDG_DATA_HOME
# is ignored, and a refused argument is status 2 with the player's directory untouched.
#   launcher_failures.sh BUILD_DIR                 a staged install of the build
#   launcher_failures.sh --installed LAUNCHER      the installed game (the package's own test),
#                                                  whose files are not taken away to see it fail
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/brondel-launcher.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

if [ "$1" = --installed ]; then
    root=
    launcher=$2
else
    DESTDIR=$work/stage cmake --install "$1" --prefix /opt/brondel-test >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; exit 1; }
    root=$work/stage/opt/brondel-test
    launcher=$root/bin/brondel
fi
mkdir "$work/home" "$work/elsewhere" "$work/base"
: >"$work/base/brondel"

# check WHAT STATUS STDERR-PATTERN STDOUT-PATTERN COMMAND...: the launcher's status, its standard
# error (one line matching the pattern, or nothing for an empty pattern) and its standard output
# (matching the pattern, or empty).
check() {
    what=$1 status=$2 err_pattern=$3 out_pattern=$4
    shift 4
    (cd "$work/elsewhere" && "$@") >"$work/out" 2>"$work/err"
    got=$?
    lines=$(wc -l <"$work/err")
    problem=
    if [ $got -ne "$status" ]; then
        problem="status $got, not $status"
    elif [ -n "$err_pattern" ] && { [ "$lines" -ne 1 ] || ! grep -q -- "$err_pattern" "$work/err"; }; then
        problem="standard error is not one line matching '$err_pattern'"
    elif [ -z "$err_pattern" ] && [ "$lines" -ne 0 ]; then
        problem="standard error is not empty"
    elif [ -n "$out_pattern" ] && ! grep -q -- "$out_pattern" "$work/out"; then
        problem="standard output does not match '$out_pattern'"
    elif [ -z "$out_pattern" ] && [ -s "$work/out" ]; then
        problem="standard output is not empty"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL: $what: $problem" >&2
        sed 's/^/  stderr: /' "$work/err" >&2
        failed=1
    else
        echo "ok: $what"
    fi
}

check "HOME unset" 1 "^brondel: HOME is not set" "" \
    env -u HOME -u XDG_DATA_HOME -u DISPLAY "$launcher"
check "--help with HOME unset" 0 "" "^Usage: brondel" \
    env -u HOME -u XDG_DATA_HOME -u DISPLAY "$launcher" --help
check "--version" 0 "" "^brondel [0-9]" \
    env -u XDG_DATA_HOME -u DISPLAY HOME="$work/home" "$launcher" --version
[ -z "$(find "$work/home" "$work/elsewhere" -mindepth 1)" ] ||
    { echo "FAIL: --help or --version wrote files" >&2; failed=1; }
# A refused command line leaves the player's directory as it was: not made when it is missing, and
# its links (here as another build of the game left them) not re-pointed. An argument of 100 kB is
# echoed cut short.
long=$(head -c 100000 /dev/zero | tr '\0' x)
refusals() {
    check "an unknown option" 2 "^brondel: unknown option '--bogus'" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/home" "$launcher" --bogus
    check "a refusal after an option that starts the game" 2 "^brondel: unknown option '-h'" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/home" "$launcher" --fullscreen -h
    check "an option after --" 2 "^brondel: the game takes no file or other argument: '--fullscreen'" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/home" "$launcher" -- --fullscreen
    check "an argument of 100 kB" 2 "^brondel: the game takes no file or other argument: 'x\{60\}\.\.\.' (brondel --help lists the options)$" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/home" "$launcher" "$long"
}
refusals
[ ! -e "$work/home/brondel" ] ||
    { echo "FAIL: a refused command line made the player's directory" >&2; failed=1; }
mkdir "$work/home/brondel"
ln -s /elsewhere/images.dat "$work/home/brondel/images.dat"
refusals
[ "$(readlink "$work/home/brondel/images.dat")" = /elsewhere/images.dat ] &&
    [ "$(ls -A "$work/home/brondel")" = images.dat ] ||
    { echo "FAIL: a refused command line changed the player's directory" >&2; failed=1; }
rm -rf "$work/home/brondel"
# "--" alone ends the options: the game starts, and fails only for want of a display.
check "-- alone" 1 "^brondel: no display" "" \
    env -u DISPLAY XDG_DATA_HOME="$work/home" "$launcher" --
rm -rf "$work/home/brondel"

# The game itself then fails for want of a display, after the directory is prepared.
check "a relative XDG_DATA_HOME" 1 "^brondel: no display" "" \
    env -u DISPLAY XDG_DATA_HOME=data HOME="$work/home" "$launcher"
[ -L "$work/home/.local/share/brondel/images.dat" ] && [ ! -e "$work/elsewhere/data" ] ||
    { echo "FAIL: a relative XDG_DATA_HOME was not ignored" >&2; failed=1; }

check "a file in the directory's place" 1 "^brondel: cannot use $work/base/brondel: it is not a directory$" "" \
    env -u DISPLAY XDG_DATA_HOME="$work/base" "$launcher"
check "a directory that cannot be made" 1 "^brondel: cannot create /proc/brondel-test/brondel: " "" \
    env -u DISPLAY XDG_DATA_HOME=/proc/brondel-test "$launcher"

# Links another user planted in a shared folder, sticky or not, or in a folder of his own, are never
# followed to the player's folder, whatever fs.protected_symlinks says; the player's own are. The
# folder entered is the player's own, which no other user may write to.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    chmod 755 "$work"
    mkdir -m 1777 "$work/st"
    mkdir -m 777 "$work/theirs"
    setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c \
        "ln -s '$work/theirs' '$work/st/brondel' && ln -s '$work/theirs' '$work/st/d'"
    check "the data folder a link of another user in a shared folder" 1 \
        "^brondel: cannot use $work/st/brondel: $work/st/brondel is a link that another user made" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/st" "$launcher"
    check "a link of another user above the data folder" 1 \
        "^brondel: cannot use $work/st/d/x/brondel: $work/st/d is a link that another user made" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/st/d/x" "$launcher"
    mkdir -m 777 "$work/open"
    setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c \
        "ln -s '$work/theirs' '$work/open/brondel' && mkdir '$work/theirs/his' &&
         ln -s '$work/theirs' '$work/theirs/his/d'"
    check "the data folder a link of another user in a shared folder without the sticky bit" 1 \
        "^brondel: cannot use $work/open/brondel: $work/open/brondel is a link that another user made" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/open" "$launcher"
    check "a link of another user in his own folder" 1 \
        "^brondel: cannot use $work/theirs/his/d/brondel: $work/theirs/his/d is a link that another user made" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/theirs/his/d" "$launcher"
    [ "$(find "$work/theirs" -mindepth 1)" = "$work/theirs/his
$work/theirs/his/d" ] ||
        { echo "FAIL: something was made through another user's link" >&2; failed=1; }
    setpriv --reuid=nobody --regid=nogroup --clear-groups mkdir -m 755 "$work/theirs/brondel"
    check "a data folder of another user" 1 \
        "^brondel: cannot use $work/theirs/brondel: it is not a directory of your own$" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/theirs" "$launcher"
    mkdir -m 777 "$work/open/mine" && chmod 777 "$work/open/mine"
    check "a data folder that other users may write to" 1 \
        "^brondel: cannot use $work/open/mine/brondel: other users may write to it$" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/open/mine" sh -c 'mkdir -m 777 "$XDG_DATA_HOME/brondel" && exec "$0"' "$launcher"
    [ -z "$(find "$work/theirs/brondel" "$work/open/mine/brondel" -mindepth 1)" ] ||
        { echo "FAIL: a folder not the player's own was written" >&2; failed=1; }
    mkdir "$work/mine"
    ln -s "$work/mine" "$work/st/own"
    check "the player's own link in a shared folder" 1 "^brondel: no display" "" \
        env -u DISPLAY XDG_DATA_HOME="$work/st/own" "$launcher"
    [ -L "$work/mine/brondel/images.dat" ] ||
        { echo "FAIL: the player's own link was not followed" >&2; failed=1; }
else
    echo "skip: links of another user need root to plant (running as $(id -un))"
fi

[ -n "$root" ] || exit $failed
rm "$root/share/brondel/sounds.dat"
check "a resource file missing" 1 "^brondel: .*/share/brondel/sounds.dat is missing$" "" \
    env -u DISPLAY XDG_DATA_HOME="$work/home" "$launcher"
rm "$root/lib/brondel/brondel"
check "the game missing" 1 "^brondel: the game is not installed: .*/lib/brondel/brondel is missing$" "" \
    env -u DISPLAY XDG_DATA_HOME="$work/home" "$launcher"

exit $failed
