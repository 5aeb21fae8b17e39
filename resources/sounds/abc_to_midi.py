#!/usr/bin/python3
"""Turn one ABC tune into a MIDI file that loops without a hiccup.

Usage: abc_to_midi.py ABC2MIDI tune.abc out.mid

abc2midi exits 0 even when it rejects the tune, so its report is read instead: any line starting
with "Error" or "Warning" fails the build, and so does a missing or empty output file.

The game gives the music 8 voices: 4 notes at once and the fading releases of the 4 before them.
A fifth note sounding at once would steal a voice that is still fading and cut it off, so a tune
that ever needs more than 4 fails too.

abc2midi also ends every track a few ticks after the last bar line. The game plays the tunes
looped, and that pad would be a small stumble at every repeat, so each track's end is moved back
to the last whole bar. The tunes therefore must not start with a pickup bar.
"""

import os
import struct
import subprocess
import sys


def read_var(data, pos):
    """Reads a MIDI variable-length number; returns (value, next position)."""
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def write_var(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def split_events(track):
    """Splits a track chunk's body into (delta, event bytes) pairs."""
    events = []
    pos = 0
    status = 0
    while pos < len(track):
        delta, pos = read_var(track, pos)
        start = pos
        if track[pos] == 0xFF:
            length, after = read_var(track, pos + 2)
            pos = after + length
        elif track[pos] in (0xF0, 0xF7):
            length, after = read_var(track, pos + 1)
            pos = after + length
        else:
            if track[pos] & 0x80:
                status = track[pos]
                pos += 1
            pos += 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            if track[start] & 0x80 == 0:
                # Running status: store the event whole so that it can stand on its own.
                events.append((delta, bytes([status]) + track[start:pos]))
                continue
        events.append((delta, track[start:pos]))
    return events


def bar_ticks(division, events):
    """The length of a bar from the first time signature (4/4 when there is none)."""
    for _, event in events:
        if event[0] == 0xFF and event[1] == 0x58:
            numerator, denominator_power = event[3], event[4]
            return division * 4 * numerator // (2 ** denominator_power)
    return division * 4


MIDI_VOICES = 4  # notes at once; the game reserves twice as many voices


def most_notes_at_once(tracks):
    """The largest number of notes sounding together, over all tracks and channels."""
    changes = []
    for events in tracks:
        time = 0
        for delta, event in events:
            time += delta
            kind = event[0] & 0xF0
            if kind == 0x90 and event[2] > 0:
                changes.append((time, 1))
            elif kind == 0x80 or kind == 0x90:
                changes.append((time, -1))
    most = sounding = 0
    # A note ending at the very tick another starts frees its voice first.
    for _, change in sorted(changes):
        sounding += change
        most = max(most, sounding)
    return most


def read_tracks(midi):
    """Returns (header bytes, ticks per quarter note, [events of each track])."""
    if midi[:4] != b"MThd":
        raise ValueError("not a MIDI file")
    header_length = struct.unpack(">I", midi[4:8])[0]
    division = struct.unpack(">H", midi[12:14])[0]
    pos = 8 + header_length
    tracks = []
    while pos < len(midi):
        kind = midi[pos : pos + 4]
        length = struct.unpack(">I", midi[pos + 4 : pos + 8])[0]
        if kind != b"MTrk":
            raise ValueError("unexpected chunk %r" % kind)
        tracks.append(split_events(midi[pos + 8 : pos + 8 + length]))
        pos += 8 + length
    return midi[: 8 + header_length], division, tracks


def trim_to_whole_bars(header, division, tracks):
    """Moves every end-of-track event back to the last whole bar of the longest track."""
    bar = bar_ticks(division, tracks[0])
    end = max(sum(delta for delta, _ in events) for events in tracks)
    end -= end % bar
    if end == 0:
        raise ValueError("the tune is shorter than one bar")

    out = bytearray(header)
    for events in tracks:
        body = bytearray()
        time = 0
        for delta, event in events:
            if event[:2] == b"\xff\x2f":
                if time > end:
                    raise ValueError("a note sounds past the last whole bar")
                delta = end - time
            time += delta
            body += write_var(delta) + event
        out += b"MTrk" + struct.pack(">I", len(body)) + body
    return bytes(out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    abc2midi, source, target = sys.argv[1:]
    if os.path.exists(target):
        os.remove(target)
    result = subprocess.run(
        [abc2midi, source, "-o", target], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True
    )
    midi = b""
    if os.path.exists(target):
        with open(target, "rb") as f:
            midi = f.read()
        # A file left behind by a failed run would look up to date to the next build.
        os.remove(target)
    complaints = [line for line in result.stdout.splitlines() if line.startswith(("Error", "Warning"))]
    if result.returncode != 0 or complaints:
        sys.exit("%s: abc2midi rejected it:\n%s" % (source, result.stdout))
    if not midi:
        sys.exit("%s: abc2midi wrote no MIDI file:\n%s" % (source, result.stdout))
    try:
        header, division, tracks = read_tracks(midi)
        voices = most_notes_at_once(tracks)
        if voices > MIDI_VOICES:
            raise ValueError("%d notes sound at once; the game has room for %d" % (voices, MIDI_VOICES))
        midi = trim_to_whole_bars(header, division, tracks)
    except (ValueError, IndexError) as error:
        sys.exit("%s: %s" % (source, error))
    with open(target, "wb") as f:
        f.write(midi)


if __name__ == "__main__":
    main()
