#!/bin/sh
# The install for the whole computer, staged (DESTDIR) twice as root: the store setgid games, the
# table's folder laid out with the owners and modes the store needs, /var/games as Debian's
# policy has it, and on the second install (an upgrade) a table that was there kept as it was.
#   system_install.sh BUILD_DIR
# Skipped (status 77) for a build without BRONDEL_SYSTEM_TABLE and when not run as root.
set -eu
build=$1
grep -q '^BRONDEL_SYSTEM_TABLE:BOOL=ON$' "$build/CMakeCache.txt" ||
    { echo "SKIP: the build is configured without BRONDEL_SYSTEM_TABLE"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "SKIP: only root sets the store's group and the folder's owners"; exit 77; }
folder=$(sed -n 's/^BRONDEL_SYSTEM_TABLE_DIR:PATH=//p' "$build/CMakeCache.txt")
stage=$(mktemp -d "${TMPDIR:-/tmp}/brondel-system.XXXXXX")
trap 'rm -rf "$stage"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Owner, group and mode of each path, as stat prints them.
expect() {
    got=$(stat -c '%U:%G %a' "$stage$1")
    [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}

install_once() {
    DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 ||
        { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
    rm -f "$stage.log"
}

install_once
expect /usr/lib/brondel/brondel-store "root:games 2755"
expect /usr/lib/brondel/brondel "root:root 755"
expect "$(dirname "$folder")" "root:root 755"
expect "$folder" "root:games 775"
expect "$folder/highscore.dat" "root:games 664"
expect "$folder/highscore.dat.spare" "root:games 664"
expect "$folder/highscore.dat.lock" "root:games 660"
expect "$folder/replays" "root:games 775"
cmp -s "$stage$folder/highscore.dat" "$stage/usr/share/brondel/shipped-highscore.dat" ||
    fail "the first table is not the shipped one"
spares=$(find "$stage$folder/replays" -name '.spare-*' -type f -user root -group games -perm 664 |
    wc -l)
[ "$spares" = 15 ] || fail "$spares spare replay files, not 15"
# The store links the window-free core and the C and C++ runtimes, nothing else.
needed=$(readelf -d "$stage/usr/lib/brondel/brondel-store" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p' |
    grep -v -e '^libc\.so' -e '^libstdc++\.so' -e '^libgcc_s\.so' -e '^libm\.so' -e '^ld-linux' ||
    true)
[ -z "$needed" ] || fail "brondel-store links $needed"

# An upgrade: a table with results, a row's replay and a changed mode are there before it.
printf 'a table of results' >"$stage$folder/highscore.dat"
mv "$stage$folder/replays/.spare-3" "$stage$folder/replays/90-0-ann.replay"
chmod 600 "$stage$folder/highscore.dat.spare"
install_once
[ "$(cat "$stage$folder/highscore.dat")" = "a table of results" ] || fail "the upgrade lost the table"
expect "$folder/highscore.dat" "root:games 664"
expect "$folder/highscore.dat.spare" "root:games 664"
expect "$folder/replays/90-0-ann.replay" "root:games 664"
files=$(find "$stage$folder/replays" -type f | wc -l)
[ "$files" = 15 ] || fail "$files replay files after the upgrade, not 15"
echo "staged twice: store 2755 root:games, folder 775 and files 664 root:games, lock 660," \
    "15 replay files, the table kept on upgrade"
