#!/bin/sh
# fuzz/run.sh [build-dir] [seconds] [target]: builds the fuzz targets with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer; see fuzz/CMakeLists.txt) as the target
# highscore_libfuzzer of the game's build in build-dir (default build, relative to the repository)
# and runs one for a bounded time (default 60 s): highscore_fuzz (the default, highscore.dat) or
# replay_fuzz (the replay files). Exits non-zero on a crash or a broken property; the failing
# input is left in build-dir/fuzz/libfuzzer.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in
/*) ;;
*) build=$root/$build ;;
esac
seconds=${2:-60}
target=${3:-highscore_fuzz}
case $target in
highscore_fuzz | replay_fuzz) ;;
*) echo "fuzz/run.sh: no fuzz target $target (highscore_fuzz or replay_fuzz)" >&2; exit 2 ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null
fi
nice cmake --build "$build" --target highscore_libfuzzer -j2
bin=$build/fuzz/libfuzzer
# The replays' corpus and failing inputs lie in a folder of their own beside the table's.
build=$bin
[ "$target" = highscore_fuzz ] || build=$bin/replays
mkdir -p "$build/corpus" "$build/seeds" "$build/work"

if [ "$target" = replay_fuzz ]; then
# Seeds: the replay of a game closed before its first pass, with the two stones glibc's rand()
# draws for its seed, and the same without its check value (the target seals it itself).
/usr/bin/python3 - "$build/seeds" <<'PY'
import ctypes, ctypes.util, os, struct, sys, zlib
libc = ctypes.CDLL(ctypes.util.find_library("c"))
libc.srand(12345)
stones = bytes((libc.rand() % 7) * 5 + libc.rand() % 5 for _ in range(2))
body = (b"BRPL" + bytes([1, 1]) + bytes([0xB9, 0x60]) + bytes([25, 44, 2]) + stones
        + bytes([0, 1, 0xC2, 0]) + bytes([0, 0, 1, 0, 1]) + bytes(4) + bytes([3]) + b"ann")
seeds = {"closed": body + struct.pack("<I", zlib.crc32(body)), "body": body}
for name, data in seeds.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(data)
PY
else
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
fi

cd "$build/work"
"$bin/$target" -max_total_time="$seconds" -max_len=12000 -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$build/seeds"
