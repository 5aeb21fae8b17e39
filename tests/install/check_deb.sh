#!/bin/sh
# Builds the Debian package from the current build into a scratch directory and checks its
# control fields and file list: the dependencies dpkg-shlibdeps found, the layout the launcher
# relies on, and that nothing writable or owned by a user is shipped.
#   check_deb.sh BUILD_DIR
set -eu
build=$1
out=$(mktemp -d "${TMPDIR:-/tmp}/brondel-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/brondel_*.deb)
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -f "$deb"
dpkg-deb -c "$deb" >"$out/contents"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brondel ] || fail "Package is $(field Package)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
depends=$(field Depends)
for lib in liballegro4.4 libc6 libstdc++6; do
    echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $depends"
done

# Each expected path with its mode, and the patches link with its target.
for entry in \
    '-rwxr-xr-x ./usr/bin/brondel' \
    '-rwxr-xr-x ./usr/lib/brondel/brondel' \
    '-rw-r--r-- ./usr/share/brondel/images.dat' \
    '-rw-r--r-- ./usr/share/brondel/sounds.dat' \
    '-rw-r--r-- ./usr/share/brondel/patches.dat' \
    '-rw-r--r-- ./usr/share/applications/brondel.game.brondel.desktop' \
    '-rw-r--r-- ./usr/share/metainfo/brondel.game.brondel.metainfo.xml' \
    '-rw-r--r-- ./usr/share/man/man6/brondel.6.gz' \
    '-rw-r--r-- ./usr/share/doc/brondel/copyright' \
    '-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/brondel.svg' \
    '-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/brondel.png' \
    '-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/brondel.png'; do
    mode=${entry%% *}
    path=${entry#* }
    awk -v m="$mode" -v p="$path" '$1 == m && $6 == p { found = 1 } END { exit !found }' \
        "$out/contents" || fail "no $path with mode $mode"
done
grep -q ' \./usr/lib/brondel/patches\.dat -> \.\./\.\./share/brondel/patches\.dat$' \
    "$out/contents" || fail "usr/lib/brondel/patches.dat is not a link to the shipped patches"

awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$out/contents" ||
    fail "files not owned by root"
awk '$1 !~ /^l/ && substr($1, 9, 1) == "w" { print; bad = 1 } END { exit bad }' \
    "$out/contents" || fail "world-writable files"
if grep -E '/(highscore|cm|so)\.dat$' "$out/contents"; then
    fail "state files are shipped"
fi
echo "package checked"
