#!/bin/sh
# Checks a built Debian package's control fields and file list: the dependencies dpkg-shlibdeps
# found, Built-Using for the freepats in patches.dat, the layout the launcher relies on, the modes
# of every folder and file whatever the builder's umask was, the debugging symbols beside it, and
# that nothing writable or owned by a user is shipped. Run on the system that built it
# (scripts/prove-package), whose libraries and freepats the package was made from.
#   check_deb.sh brondel_VERSION_ARCH.deb
#
# With --install, as root on a fresh system: the package installed with apt, the store setgid
# games and the shared table laid out from the shipped one, a result of an ordinary user's game
# stored through the store, the table kept by a reinstall (dpkg's upgrade path) and by one the
# administrator overrode the store's mode for, and the folder gone on purge. DROPPED_GAMES is the
# build's tests/install/dropped_games, which writes real replays.
#   check_deb.sh --install brondel_VERSION_ARCH.deb DROPPED_GAMES
set -eu
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$1" = --install ]; then
    deb=$(readlink -f "$2")
    dropped_games=$(readlink -f "$3")
    store=/usr/lib/brondel/brondel-store
    folder=/var/games/brondel
    expect() {
        got=$(stat -c '%U:%G %a' "$1")
        [ "$got" = "$2" ] || fail "$1 is $got, not $2"
    }
    install_deb() {
        "$@" >/tmp/brondel-install.log 2>&1 || { cat /tmp/brondel-install.log; fail "$*"; }
    }
    install_deb apt-get install -y --no-install-recommends "$deb"
    expect $store "root:games 2755"
    expect /var/games "root:root 755"
    expect $folder "root:games 775"
    expect $folder/highscore.dat "root:games 664"
    expect $folder/highscore.dat.lock "root:games 660"
    gzip -dc /usr/share/brondel/shipped-highscore.dat.gz | cmp -s - $folder/highscore.dat ||
        fail "the first table is not the shipped one"
    echo "installed: the store setgid games, $folder laid out with the shipped table"

    # The best of a few Down-held games, which enters the shipped table's last rows.
    id -u brondel-player >/dev/null 2>&1 || useradd --create-home brondel-player
    games=$(mktemp -d)
    best=$("$dropped_games" "$games" player 1 8 | sort -k2,2n | tail -n1)
    set -- $best
    replay=$1 score=$2 lines=$3
    stored=$(setpriv --reuid=brondel-player --regid=brondel-player --clear-groups -- $store <"$replay") ||
        fail "the store refused an ordinary user's game of $score points: status $?"
    echo "$stored" | grep -q '^brondel-store: stored in row ' || fail "the store said: $stored"
    cmp -s "$replay" "$folder/replays/$score-$lines-player.replay" ||
        fail "no row's replay $score-$lines-player.replay beside the table"
    gzip -dc /usr/share/brondel/shipped-highscore.dat.gz | cmp -s - $folder/highscore.dat &&
        fail "the table is still the shipped one"
    expect $folder/highscore.dat "root:games 664"
    echo "a player's game of $score points: $stored"

    cp $folder/highscore.dat "$games/table"
    install_deb dpkg -i "$deb"
    cmp -s "$games/table" $folder/highscore.dat || fail "the reinstall changed the table"
    [ -f "$folder/replays/$score-$lines-player.replay" ] || fail "the reinstall lost the row's replay"
    expect $store "root:games 2755"
    # An administrator's choice of the store's mode outlasts the package's scripts.
    dpkg-statoverride --add root root 0755 $store
    install_deb dpkg -i "$deb"
    expect $store "root:root 755"
    dpkg-statoverride --remove $store
    cmp -s "$games/table" $folder/highscore.dat || fail "the second reinstall changed the table"
    echo "reinstalled twice, the second with the store's mode overridden: the table kept"

    install_deb apt-get remove -y brondel
    cmp -s "$games/table" $folder/highscore.dat || fail "the removal changed the table"
    install_deb apt-get purge -y brondel
    [ ! -e $folder ] || fail "$folder is left after the purge"
    expect /var/games "root:root 755"
    rm -rf "$games"
    echo "removed, the table kept; purged, $folder gone"
    echo "package installed, stored into, reinstalled and purged"
    exit 0
fi

deb=$(readlink -f "$1")
out=$(mktemp -d "${TMPDIR:-/tmp}/brondel-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT

echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -f "$deb"
dpkg-deb -c "$deb" >"$out/contents"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brondel ] || fail "Package is $(field Package)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
depends=$(field Depends)
# Each library the game loads must come in by the package that holds it on this system, whatever
# that package is called on this release (the library's package was renamed on Debian 13 for the
# 64-bit time): Depends names it, as dpkg-shlibdeps took it from that package's shlibs.
shipped_game=$out/brondel
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/brondel/brondel >"$shipped_game"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in $(readelf -dW "$shipped_game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    owner=
    for dir in /lib/$multiarch /usr/lib/$multiarch /lib /usr/lib; do
        owner=$(dpkg-query -S "$dir/$soname" 2>/dev/null) && break
    done
    package=$(echo "$owner" | head -n1 | cut -d: -f1)
    [ -n "$package" ] || fail "no installed package holds $soname"
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qxF "$package" ||
        fail "Depends lacks $package, which holds $soname: $depends"
    echo "$soname: $package"
done
# x11-utils holds xmessage, which nothing of the game calls: neither needed nor recommended.
echo "$depends" | grep -q "\\bx11-utils\\b" && fail "Depends holds x11-utils: $depends"
[ -z "$(field Recommends)" ] || fail "the package recommends $(field Recommends)"

# Each expected path with its mode, and the patches link with its target.
for entry in \
    '-rwxr-xr-x ./usr/games/brondel' \
    '-rwxr-xr-x ./usr/lib/brondel/brondel' \
    '-rwxr-xr-x ./usr/lib/brondel/brondel-store' \
    '-rwxr-xr-x ./usr/lib/brondel/make-system-table' \
    '-rw-r--r-- ./usr/share/brondel/shipped-highscore.dat.gz' \
    '-rw-r--r-- ./usr/share/brondel/images.dat' \
    '-rw-r--r-- ./usr/share/brondel/sounds.dat' \
    '-rw-r--r-- ./usr/share/brondel/patches.dat' \
    '-rw-r--r-- ./usr/share/applications/example.c_seed_d07c85ba.brondel.desktop' \
    '-rw-r--r-- ./usr/share/metainfo/example.c_seed_d07c85ba.brondel.metainfo.xml' \
    '-rw-r--r-- ./usr/share/man/man6/brondel.6.gz' \
    '-rw-r--r-- ./usr/share/doc/brondel/copyright' \
    '-rw-r--r-- ./usr/share/doc/brondel/changelog.gz' \
    '-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/brondel.svg' \
    '-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/brondel.png' \
    '-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/brondel.png'; do
    mode=${entry%% *}
    path=${entry#* }
    awk -v m="$mode" -v p="$path" '$1 == m && $6 == p { found = 1 } END { exit !found }' \
        "$out/contents" || fail "no $path with mode $mode"
done
# The lintian override for the missing homepage comes where this release's validator warns of it.
override=' ./usr/share/lintian/overrides/brondel$'
shipped_metainfo=$out/metainfo.xml
dpkg-deb --fsys-tarfile "$deb" |
    tar -xO ./usr/share/metainfo/example.c_seed_d07c85ba.brondel.metainfo.xml >"$shipped_metainfo"
if appstreamcli validate --no-net "$shipped_metainfo" | grep -q url-homepage-missing; then
    grep -q "^-rw-r--r-- .*$override" "$out/contents" || fail "no lintian override for the homepage"
else
    grep -q "$override" "$out/contents" && fail "a lintian override that this lintian does not know"
fi
grep -q ' \./usr/lib/brondel/patches\.dat -> \.\./\.\./share/brondel/patches\.dat$' \
    "$out/contents" || fail "usr/lib/brondel/patches.dat is not a link to the shipped patches"

field Maintainer | grep -Eq '^[^<]+ <[^@ >]+@[^@ >]+>$' ||
    fail "Maintainer has no address: $(field Maintainer)"
# The changelog's latest entry is this version; the metadata's release date is that entry's, in a
# year the copyright names.
shipped() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/$1"; }
shipped doc/brondel/changelog.gz | gzip -d >"$out/changelog"
head -n1 "$out/changelog" | grep -q "^brondel ($(field Version)) " ||
    fail "the changelog's latest entry is not $(field Version): $(head -n1 "$out/changelog")"
released=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$out/changelog" | head -n1)" +%Y-%m-%d)
shipped metainfo/example.c_seed_d07c85ba.brondel.metainfo.xml |
    grep -q "<release version=\"$(field Version)\" date=\"$released\"/>" ||
    fail "the metadata's release is not $(field Version) of $released"
shipped doc/brondel/copyright | grep -q "^Copyright: ${released%%-*} " ||
    fail "the copyright does not name the release year ${released%%-*}"
# dpkg-buildflags' hardening: relocations read-only and bound at start, a stack protector and
# fortified functions (lintian reports their absence only as information).
readelf -lW "$shipped_game" | grep -q GNU_RELRO || fail "the game has no RELRO segment"
readelf -dW "$shipped_game" | grep -q BIND_NOW || fail "the game is not linked with -z now"
for symbol in __stack_chk_fail __fprintf_chk; do
    readelf -sW --dyn-syms "$shipped_game" | grep -q " $symbol@" || fail "the game lacks $symbol"
done
# Whatever the builder's umask: folders 0755, files 0644 or 0755.
awk '{ m = $1 } m ~ /^d/ && m != "drwxr-xr-x" || m ~ /^-/ && m != "-rw-r--r--" && m != "-rwxr-xr-x" {
        print; bad = 1 } END { exit bad }' "$out/contents" || fail "folders or files of other modes"
# patches.dat is made of the freepats installed here.
freepats=$(dpkg-query -W -f '${source:Package} (= ${source:Version})' freepats)
[ "$(field Built-Using)" = "$freepats" ] ||
    fail "Built-Using is '$(field Built-Using)', not '$freepats'"
# The game's debugging symbols, under its build id, in the -dbgsym package beside it.
id=$(readelf -nW "$shipped_game" | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
dbgsym=$(dirname "$deb")/brondel-dbgsym_$(field Version)_$(field Architecture).deb
[ -f "$dbgsym" ] || fail "no $(basename "$dbgsym") beside the package"
dpkg-deb -c "$dbgsym" | grep " \./usr/lib/debug/\.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-)\.debug$" >/dev/null ||
    fail "$(basename "$dbgsym") holds no symbols of build id $id"
echo "debugging symbols: $(basename "$dbgsym"), build id $id"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$out/contents" ||
    fail "files not owned by root"
awk '$1 !~ /^l/ && substr($1, 9, 1) == "w" { print; bad = 1 } END { exit bad }' \
    "$out/contents" || fail "world-writable files"
if grep -E '/(highscore|cm|so)\.dat$' "$out/contents"; then
    fail "state files are shipped"
fi
# The shared table is the players': postinst makes it, and an upgrade must not replace it.
if grep ' \./var/' "$out/contents"; then
    fail "files under /var are shipped"
fi
echo "package checked"
