#!/bin/sh
# Validates the AppStream metadata with this release's appstreamcli: every error and warning fails
# but one, the missing homepage (url-homepage-missing, a warning since AppStream 1.0), since the
# game has no public homepage to name. Infos are shown and pass.
#   validate_metainfo.sh validate FILE          the metadata alone, with the pedantic notes too
#   validate_metainfo.sh validate-tree ROOT     as installed: the launchable names a desktop entry
set -eu
command=$1
path=$2
extra=
[ "$command" = validate ] && extra=--pedantic
# The exit status is not used: it is non-zero for the one warning let through.
report=$(appstreamcli "$command" --no-net $extra --format=yaml "$path" 2>&1 || true)
echo "$report"
# The report is YAML in block style up to AppStream 1.0 and in flow style (JSON) from 1.2: as
# "key: value" lines without quotes, indentation and list marks, both read alike.
fields=$(echo "$report" | sed 's/"//g; s/,$//; s/^[[:space:]-]*//')
echo "$fields" | grep -q '^File: .*\.metainfo\.xml$' || {
    echo "FAIL: appstreamcli validated no metadata file" >&2
    exit 1
}
# Each issue is "tag: T" followed by its "severity: S".
blocking=$(echo "$fields" | awk '
    /^tag: / { tag = $2 }
    /^severity: / && ($2 == "error" || $2 == "warning") && tag != "url-homepage-missing" {
        print tag " (" $2 ")"
    }')
[ -z "$blocking" ] || { echo "FAIL: $(echo $blocking)" >&2; exit 1; }
echo "PASS: no error or warning but the missing homepage"
