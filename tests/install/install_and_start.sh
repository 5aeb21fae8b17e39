#!/bin/sh
# Installs the build into a staging directory under a prefix the game was not configured for,
# then starts it from there the way a player would (check_started.sh).
#   install_and_start.sh BUILD_DIR [SCREENSHOT.png]
set -eu
build=$1
shot=${2-}
here=$(dirname "$(readlink -f "$0")")
stage=$(mktemp -d "${TMPDIR:-/tmp}/brondel-stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /opt/brondel-test >"$stage.log" 2>&1 ||
    { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
root=$stage/opt/brondel-test

# Nothing writable is shipped: the game makes its table and settings in the player's directory.
shipped=$(find "$root" -name highscore.dat -o -name cm.dat -o -name so.dat)
[ -z "$shipped" ] || { echo "FAIL: state files installed: $shipped" >&2; exit 1; }

# Validated as installed: the metainfo's launchable has to name a desktop entry in the tree.
"$here/validate_metainfo.sh" validate-tree "$root"

"$here/check_started.sh" "$root/bin/brondel" $shot
