#!/bin/sh
# fuzz/run.sh [build-dir] [seconds]: builds the highscore.dat fuzz target with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer; see fuzz/CMakeLists.txt) as the target
# highscore_libfuzzer of the game's build in build-dir (default build, relative to the repository)
# and runs it for a bounded time (default 60 s). Exits non-zero on a crash or a broken property;
# the failing input is left in build-dir/fuzz/libfuzzer.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in
/*) ;;
*) build=$root/$build ;;
esac
seconds=${2:-60}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null
fi
nice cmake --build "$build" --target highscore_libfuzzer -j2
build=$build/fuzz/libfuzzer
mkdir -p "$build/corpus" "$build/seeds" "$build/work"

# Seeds: a valid table with LF line breaks, the same with CR LF, and a short one.
/usr/bin/python3 - "$build/seeds" <<'PY'
import os, sys
def field(text, width):
    return bytes(255 - b for b in text.encode().ljust(width, b"\0")) + b"\n"
scores = [1000 - 50 * k for k in range(14)]
lines = [30 - 2 * k for k in range(14)]
table = b"".join(field("p" + chr(97 + k), 100) + field(str(scores[k]), 100) + field(str(lines[k]), 100)
                 for k in range(14))
table += field("37464", 255)
seeds = {"valid": table, "crlf": table.replace(b"\n", b"\r\n"), "short": table[:6 * 101]}
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
PY

cd "$build/work"
"$build/highscore_fuzz" -max_total_time="$seconds" -max_len=12000 -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$build/seeds"
