// play/replay.cpp: the replay's file and the game played again from it.
#include "play/replay.h"

#include <array>
#include <limits>
#include <utility>

namespace
{

// Records a game as events, packs them into bytes closed by a check value, and plays such bytes
// again to see whether they give the result they claim. The recorder takes the live loop's passes,
// pauses and end; encode_replay and seal_replay write them, and decode_replay reads them back
// field by field in the same order. ReplayRun then feeds the events to a PlayTiming and its
// PlayModel, at most one pass a step, and stops at the first difference. Passes in which no key
// acted are not recorded, so the run has to fill them in itself.
constexpr char kMagic[4] = {'B', 'R', 'P', 'L'};
// Every tick a replay names lies below this, so no sum of two overflows; play would need 51 days.
constexpr int64_t kLargestTick = int64_t{1} << 30;

// The event's first byte: a pass's keys (1 to 127), or a pause or the end with its cause.
constexpr uint8_t kPauseByte = 0x80;
// The cause sits in the low bits: the decoder takes 0x80 to 0x82 as pauses and 0xC0 to 0xC2 as
// ends. 0xA0 meets neither, nor a pass's keys, so one byte tells whether a run follows.
constexpr uint8_t kEndByte = 0xC0;
// After a pass: as many more of it, a key window apart.
constexpr uint8_t kRepeatByte = 0xA0;

// The common reflected CRC-32, worked a byte at a time from a table that the first call builds.
uint32_t crc32(const std::string& bytes, std::size_t length)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; from 0 they would leave the value at
    // 0.
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02. Zero still takes one byte.
void put(std::string& out, uint64_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// A signed value, zigzagged so that small ones of either sign take one byte.
void put_signed(std::string& out, int64_t value)
{
    // 0 gives 0, -1 gives 1, 1 gives 2 and -2 gives 3: odd numbers stand for the values below
    // zero. Reader::signed_number undoes it.
    put(out,
        value < 0 ? ((static_cast<uint64_t>(-value) << 1) - 1) : static_cast<uint64_t>(value) << 1);
}

// Reads the bytes before the check value, refusing anything encode_replay would not write.
class Reader
{
public:
    // Keeps a reference, so the bytes must outlive the reader. The end given leaves the check
    // value out of reach.
    Reader(const std::string& bytes, std::size_t end) : bytes_(bytes), end_(end) {}

    bool byte(uint8_t& b)
    {
        if (at_ >= end_) {
            return fail("cut short");
        }
        b = static_cast<uint8_t>(bytes_[at_++]);
        return true;
    }

    // An unsigned number up to limit, in as few bytes as it takes.
    bool number(int64_t limit, int64_t& value, const char* what)
    {
        // Six bytes at most are taken, 42 bits in all, so v cannot overflow before it is compared
        // with the limit; a seventh is refused unread.
        uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = 0;
            if (shift > 35 || !byte(b)) {
                return fail(shift > 35 ? what : "cut short");
            }
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                // A last byte of 0 after others is a longer way to write the same number.
                if (b == 0 && shift > 0) {
                    // 5 written as 0x85 0x00 ends here, since put would write it as 0x05.
                    return fail(what);
                }
                break;
            }
        }
        if (v > static_cast<uint64_t>(limit)) {
            return fail(what);
        }
        value = static_cast<int64_t>(v);
        return true;
    }

    bool int_number(int limit, int& value, const char* what)
    {
        int64_t v = 0;
        if (!number(limit, v, what)) {
            return false;
        }
        value = static_cast<int>(v);
        return true;
    }

    bool signed_number(int64_t limit, int64_t& value, const char* what)
    {
        int64_t z = 0;
        // Zigzag doubles the value, so the limit doubles too: +limit arrives as 2 * limit and
        // -limit as one less.
        if (!number(2 * limit, z, what)) {
            return false;
        }
        // Odd numbers are the negative ones: 3 gives -((3 + 1) >> 1) = -2, while 4 gives 2.
        value = (z & 1) ? -((z + 1) >> 1) : z >> 1;
        return true;
    }

    bool done() const { return at_ == end_; }
    // Looks without taking the byte, since a run marker is optional and the byte may belong to the
    // next event.
    bool next_is(uint8_t b) const { return at_ < end_ && static_cast<uint8_t>(bytes_[at_]) == b; }
    std::size_t left() const { return end_ - at_; }
    const std::string& why() const { return why_; }

    bool fail(const std::string& why)
    {
        // The first reason stays. A caller may therefore add its own after a failed read, and "cut
        // short" is still what gets reported.
        if (why_.empty()) {
            why_ = why;
        }
        return false;
    }

private:
    const std::string& bytes_;
    std::size_t end_;
    std::size_t at_ = 0;
    std::string why_;
};

const char* ended_words(PassEnd end)
{
    switch (end) {
    case PassEnd::pause:
        return "paused by P";
    case PassEnd::escape:
        return "ended by the end key";
    case PassEnd::lost:
        return "lost";
    case PassEnd::go_on:
        break;
    }
    return "going on";
}

const char* end_words(GameEnd how)
{
    switch (how) {
    case GameEnd::escape:
        return "ends by the end key";
    case GameEnd::lost:
        return "ends lost";
    case GameEnd::closed:
        return "ends with the window closed";
    }
    return "ends";
}

// True when pass e is one more of pass run: the same keys, held from the same ticks, one key
// window after its last.
bool continues(const ReplayEvent& run, const ReplayEvent& e)
{
    // A run at tick 160 with repeat 2 covers 160, 176 and 192, so only a pass at 160 + 16 * 3 =
    // 208 continues it. The recorder and the decoder share this test, so both agree on what has to
    // be folded.
    return run.kind == ReplayEvent::pass && e.kind == ReplayEvent::pass && run.keys == e.keys &&
           run.left_since == e.left_since && run.right_since == e.right_since &&
           int64_t{e.tick} == int64_t{run.tick} + int64_t{kWindow} * (run.repeat + 1);
}

std::string stone_words(uint8_t code)
{
    // A code is five times the kind plus the colour: 13 reads as kind 2 colour 3.
    return "kind " + std::to_string(code / 5) + " colour " + std::to_string(code % 5);
}

} // namespace

GameResult result_of(const PlayModel& model, const std::string& name)
{
    GameResult r;
    r.score = model.score;
    r.lines = model.lines;
    r.level = model.level;
    r.minutes = model.minutes;
    r.seconds = model.seconds;
    r.well = model.well_check();
    r.name = name;
    return r;
}

std::string result_text(const GameResult& r)
{
    // Padded to two digits, so 3 minutes 7 seconds reads 3:07.
    const std::string seconds = (r.seconds < 10 ? "0" : "") + std::to_string(r.seconds);
    return "score " + std::to_string(r.score) + ", lines " + std::to_string(r.lines) + ", level " +
           std::to_string(r.level) + ", time " + std::to_string(r.minutes) + ":" + seconds +
           ", name " + (r.name.empty() ? "(none)" : r.name);
}

void ReplayRecorder::start(unsigned seed, int first_tick, int shift_delay)
{
    // A fresh Replay drops the events, stones and result of the game before; without it the new
    // events would be added to the old ones.
    replay = Replay();
    replay.seed = seed;
    replay.first_tick = first_tick;
    replay.shift_delay = shift_delay;
}

void ReplayRecorder::pass(int t, const PlayKeys& keys)
{
    ReplayEvent e;
    e.kind = ReplayEvent::pass;
    e.tick = t;
    const struct {
        bool held;
        unsigned bit;
    } bits[] = {{keys.p, kKeyP},         {keys.esc, kKeyEsc},   {keys.up, kKeyUp},
                {keys.space, kKeySpace}, {keys.left, kKeyLeft}, {keys.right, kKeyRight},
                {keys.down, kKeyDown}};
    for (const auto& k : bits) {
        e.keys |= k.held ? k.bit : 0u;
    }
    // The start of a key that is not held is stored as 0, or a stale value could keep two equal
    // passes from folding into one run. The encoder writes no start for such a key either.
    e.left_since = keys.left ? keys.left_since : 0;
    e.right_since = keys.right ? keys.right_since : 0;
    if (!replay.events.empty() && continues(replay.events.back(), e)) {
        // A key held over many windows costs one event: only the count grows, and the tick stays
        // that of the first pass.
        ++replay.events.back().repeat;
        return;
    }
    replay.events.push_back(e);
}

void ReplayRecorder::after_pass(int t, const PlayKeys& keys, unsigned used, PassEnd end,
                                const PlayModel& model)
{
    // A pass whose keys did nothing is left out, as playing it with no keys gives the same game.
    // Escape is asked for by name because PlayTiming returns on it without setting a bit in
    // used_keys.
    if (used != 0 || end == PassEnd::escape) {
        pass(t, keys);
    }
    if (end == PassEnd::escape || end == PassEnd::lost) {
        // The end follows the pass of the same tick, if that was recorded, so a replay makes the
        // pass first and then finds the end it led to. The parameter hides the method's name,
        // hence this->.
        this->end(t, end == PassEnd::escape ? GameEnd::escape : GameEnd::lost, model);
    }
}

void ReplayRecorder::pause(int done, int resumed, PauseCause cause)
{
    ReplayEvent e;
    e.kind = ReplayEvent::pause;
    // done is the last tick that had its pass and resumed the tick the wait ended on, which is the
    // next to get one.
    e.tick = done;
    e.resumed = resumed;
    e.cause = cause;
    replay.events.push_back(e);
}

void ReplayRecorder::end(int done, GameEnd how, const PlayModel& model)
{
    ReplayEvent e;
    e.kind = ReplayEvent::end;
    e.tick = done;
    e.how = how;
    replay.events.push_back(e);
    // The stones, landings and counters are copied from the model only now, so a replay whose game
    // has not ended holds events but none of these.
    replay.stones = model.drawn;
    replay.landings = model.landed;
    // The name already in the replay is handed through, since the model has none to give.
    replay.result = result_of(model, replay.result.name);
}

std::string encode_replay(const Replay& r)
{
    std::string out(kMagic, sizeof kMagic);
    out += static_cast<char>(kReplayFormat);
    put(out, static_cast<uint64_t>(r.rules));
    put(out, r.seed);
    put(out, static_cast<uint64_t>(r.first_tick));
    put(out, static_cast<uint64_t>(r.shift_delay));
    put(out, r.stones.size());
    out.append(r.stones.begin(), r.stones.end());
    put(out, r.landings.size());
    out.append(r.landings.begin(), r.landings.end());
    put(out, r.events.size());
    // Events store distances from this running tick, not ticks, which keeps most numbers short.
    // decode_replay must move its own `at` by the same steps, or every later event shifts.
    int64_t at = r.first_tick - 1; // the tick the next event counts from
    // The events must be in tick order: a distance below zero would turn into a huge unsigned
    // number.
    for (const ReplayEvent& e : r.events) {
        switch (e.kind) {
        case ReplayEvent::pass:
            out += static_cast<char>(e.keys & 0x7F);
            // A pass always lies after `at`, so the distance is written less one: with a first
            // tick of 24, `at` is 23 and a pass at 32 writes 8. Pauses and ends may fall on `at`
            // itself and write the plain distance.
            put(out, static_cast<uint64_t>(e.tick - at - 1));
            if (e.keys & kKeyLeft) {
                // Left's start goes before Right's, each counted back from the pass; the decoder
                // reads them in that order.
                put_signed(out, int64_t{e.tick} - e.left_since);
            }
            if (e.keys & kKeyRight) {
                put_signed(out, int64_t{e.tick} - e.right_since);
            }
            if (e.repeat > 0) {
                out += static_cast<char>(kRepeatByte);
                put(out, static_cast<uint64_t>(e.repeat));
            }
            // Counting goes on from the run's last pass, not its first.
            at = int64_t{e.tick} + int64_t{kWindow} * e.repeat;
            break;
        case ReplayEvent::pause:
            out += static_cast<char>(kPauseByte | static_cast<uint8_t>(e.cause));
            put(out, static_cast<uint64_t>(e.tick - at));
            put(out, static_cast<uint64_t>(e.resumed - e.tick));
            // One tick before the resumed one, so a pass on the very tick play goes on writes 0.
            at = e.resumed - 1;
            break;
        case ReplayEvent::end:
            out += static_cast<char>(kEndByte | static_cast<uint8_t>(e.how));
            put(out, static_cast<uint64_t>(e.tick - at));
            at = e.tick;
            break;
        }
    }
    const GameResult& g = r.result;
    for (const int v : {g.score, g.lines, g.level, g.minutes, g.seconds}) {
        put(out, static_cast<uint64_t>(v));
    }
    // Low byte first, as with the check value, whatever the byte order of the machine.
    for (int k = 0; k < 4; ++k) {
        out += static_cast<char>((g.well >> (8 * k)) & 0xFF);
    }
    // The length has a single byte, and decode_replay takes no name longer than kMaxReplayName.
    out += static_cast<char>(g.name.size());
    out += g.name;
    return seal_replay(std::move(out));
}

std::string seal_replay(std::string body)
{
    // Taken before the first check byte is appended, so it covers the body alone, from the magic
    // to the name.
    const uint32_t check = crc32(body, body.size());
    for (int k = 0; k < 4; ++k) {
        body += static_cast<char>((check >> (8 * k)) & 0xFF);
    }
    return body;
}

bool decode_replay(const std::string& bytes, Replay& r, std::string& why)
{
    // r is filled as the reading goes on, so after a refusal it holds part of a replay and must
    // not be used.
    r = Replay();
    if (bytes.size() > kMaxReplayBytes) {
        why = "longer than any replay (" + std::to_string(kMaxReplayBytes) + " bytes)";
        return false;
    }
    // Nine bytes are the least that hold the magic, the layout byte and the check value, so the
    // subtraction and the five header reads below cannot run short.
    if (bytes.size() < sizeof kMagic + 5 || bytes.compare(0, sizeof kMagic, kMagic, 4) != 0) {
        why = "not a replay";
        return false;
    }
    const std::size_t body = bytes.size() - 4;
    uint32_t stored = 0;
    for (int k = 0; k < 4; ++k) {
        stored |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[body + k])) << (8 * k);
    }
    // Tested before any field is read, so damage is reported as damage and not as some odd value
    // it produced.
    if (crc32(bytes, body) != stored) {
        why = "its check value is wrong: the file was changed or damaged";
        return false;
    }
    Reader in(bytes, body);
    uint8_t b = 0;
    for (std::size_t k = 0; k < sizeof kMagic; ++k) {
        in.byte(b);
    }
    in.byte(b);
    if (b != kReplayFormat) {
        why = "a replay of another layout (" + std::to_string(b) + ")";
        return false;
    }
    int64_t v = 0;
    int64_t count = 0;
    const auto fail = [&] {
        why = in.why();
        return false;
    };
    // Any rules version up to 255 is read; whether this game can play it is for ReplayRun to say.
    if (!in.int_number(255, r.rules, "a rules version out of range") ||
        !in.number(std::numeric_limits<uint32_t>::max(), v, "a seed out of range")) {
        return fail();
    }
    r.seed = static_cast<unsigned>(v);
    // A count may not exceed the bytes left, as each stone, landing or event takes at least one.
    // That bounds the resize before memory is taken for it.
    if (!in.int_number(static_cast<int>(kLargestTick), r.first_tick, "a first tick out of range") ||
        !in.int_number(10 * kTicksPerSecond, r.shift_delay, "a repeat delay out of range") ||
        !in.number(static_cast<int64_t>(in.left()), count, "more stones than bytes")) {
        return fail();
    }
    // Passes exist only for ticks above 0, and `at` starts one below this.
    if (r.first_tick < 1) {
        in.fail("a first tick out of range");
        return fail();
    }
    r.stones.resize(static_cast<std::size_t>(count));
    for (uint8_t& s : r.stones) {
        if (!in.byte(s) || s >= stone_code(7, 0)) {
            in.fail("a stone of no kind or colour");
            return fail();
        }
    }
    if (!in.number(static_cast<int64_t>(in.left()), count, "more landings than bytes")) {
        return fail();
    }
    r.landings.resize(static_cast<std::size_t>(count));
    for (uint8_t& s : r.landings) {
        // A short read needs no test here: the number read next fails too, and the reason kept is
        // still the first.
        in.byte(s);
    }
    if (!in.number(static_cast<int64_t>(in.left()), count, "more events than bytes")) {
        return fail();
    }
    int64_t at = r.first_tick - 1;
    r.events.resize(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < r.events.size(); ++k) {
        ReplayEvent& e = r.events[k];
        int64_t step = 0;
        int64_t since = 0;
        if (!in.byte(b)) {
            return fail();
        }
        const bool last = k + 1 == r.events.size();
        if (b >= 1 && b < kPauseByte) {
            e.kind = ReplayEvent::pass;
            e.keys = b;
            if (!in.number(kLargestTick, step, "a tick out of range")) {
                return fail();
            }
            // Undoes the encoder's step: from 23, a stored 8 gives 23 + 8 + 1 = 32.
            at += step + 1;
            e.tick = static_cast<int>(at);
            for (const unsigned side : {kKeyLeft, kKeyRight}) {
                if ((b & side) == 0) {
                    continue;
                }
                if (!in.signed_number(kLargestTick, since, "a key's start out of range")) {
                    return fail();
                }
                (side == kKeyLeft ? e.left_since : e.right_since) = static_cast<int>(at - since);
            }
            // The recorder would have folded this pass into the run before it, so written apart it
            // is refused.
            if (k > 0 && continues(r.events[k - 1], e)) {
                in.fail("a held key's passes written one by one");
                return fail();
            }
            if (in.next_is(kRepeatByte)) {
                in.byte(b);
                int64_t repeat = 0;
                if (!in.number(kLargestTick / kWindow, repeat, "a run out of range") ||
                    repeat == 0) {
                    // A count of 0 is refused because the encoder then leaves the marker out
                    // altogether.
                    in.fail("a run out of range");
                    return fail();
                }
                e.repeat = static_cast<int>(repeat);
                at += kWindow * repeat;
            }
        } else if (b >= kPauseByte && b <= kPauseByte + 2 && !last) {
            // Taken only while another event follows, since the last one has to be the end.
            e.kind = ReplayEvent::pause;
            e.cause = static_cast<PauseCause>(b - kPauseByte);
            int64_t length = 0;
            if (!in.number(kLargestTick, step, "a tick out of range") ||
                !in.number(kLargestTick, length, "a pause out of range")) {
                return fail();
            }
            e.tick = static_cast<int>(at + step);
            e.resumed = static_cast<int>(at + step + length);
            // The tick before the resumed one, as in the encoder.
            at = at + step + length - 1;
        } else if (b >= kEndByte && b <= kEndByte + 2 && last) {
            e.kind = ReplayEvent::end;
            e.how = static_cast<GameEnd>(b - kEndByte);
            if (!in.number(kLargestTick, step, "a tick out of range")) {
                return fail();
            }
            at += step;
            e.tick = static_cast<int>(at);
        } else {
            // Also reached by a first byte of 0, by an end before the last event and by a cause
            // past the third.
            in.fail(last ? "no end where the game ends" : "an event of no kind");
            return fail();
        }
        // Tested after each event, before the next one adds to it; `at` has 64 bits, so the sum
        // itself cannot overflow. It drops below 0 when a pause of no length stands at tick 0.
        if (at >= kLargestTick || at < 0) {
            in.fail("a tick out of range");
            return fail();
        }
    }
    // With no events the loop above never runs, so the missing end has to be caught here.
    if (r.events.empty()) {
        in.fail("no end where the game ends");
        return fail();
    }
    GameResult& g = r.result;
    for (int* field : {&g.score, &g.lines, &g.level, &g.minutes, &g.seconds}) {
        if (!in.int_number(std::numeric_limits<int>::max(), *field, "a counter out of range")) {
            return fail();
        }
    }
    if (g.seconds > 59) {
        in.fail("a counter out of range");
        return fail();
    }
    for (int k = 0; k < 4; ++k) {
        if (!in.byte(b)) {
            return fail();
        }
        g.well |= static_cast<uint32_t>(b) << (8 * k);
    }
    if (!in.byte(b) || b > kMaxReplayName) {
        in.fail("a name too long");
        return fail();
    }
    for (int k = 0; k < b; ++k) {
        uint8_t c = 0;
        // The length byte is still in b, so the letters go through a variable of their own.
        if (!in.byte(c) || c < 'a' || c > 'z') {
            in.fail("a name of other than the letters a to z");
            return fail();
        }
        g.name += static_cast<char>(c);
    }
    if (!in.done()) {
        in.fail("bytes after the result");
        return fail();
    }
    return true;
}

// Holds references to all three, so they must outlive the run. The loop has to be a new one built
// on this same model: its stamps and pause state are not reset here, only its shift delay is set.
ReplayRun::ReplayRun(const Replay& replay, PlayTiming& loop, PlayModel& model)
    : replay_(replay), loop_(loop), model_(model)
{
    loop_.shift_delay = replay.shift_delay;
    // Must come before the stones are compared, since it is what draws the first of them from the
    // seed.
    model_.new_play(replay.seed);
    done_ = replay.first_tick - 1;
    // A recorded difference makes step() return false at once, so a replay of other rules is never
    // played.
    if (replay.rules != kRulesVersion) {
        differ("played by the rules of version " + std::to_string(replay.rules) +
               ", and this game has version " + std::to_string(kRulesVersion));
    }
    // The falling and the next stone, drawn as the game begins.
    stones_as_recorded(0, done_);
}

bool ReplayRun::differ(const std::string& what)
{
    // Only the first difference counts, as those after it may merely follow from it. Returns false
    // so that a caller can return it directly.
    if (difference_.empty()) {
        difference_ = what;
    }
    return false;
}

int ReplayRun::next_tick() const
{
    const ReplayEvent& e = replay_.events[next_];
    // Within a run, the pass now due: tick 160 with two passes made gives 192.
    return e.kind == ReplayEvent::pass ? e.tick + kWindow * repeat_ : e.tick;
}

// The last tick that gets a pass without keys before the next event. A pause by P or an escape
// comes out of a recorded pass, so nothing may be filled in before it. Before a pass the filling
// stops one tick short; for the other pauses and ends it includes the event's own tick, which had
// its pass.
int ReplayRun::empty_until() const
{
    const ReplayEvent& e = replay_.events[next_];
    const bool from_a_pass = (e.kind == ReplayEvent::pause && e.cause == PauseCause::key) ||
                             (e.kind == ReplayEvent::end && e.how == GameEnd::escape);
    if (from_a_pass) {
        return done_;
    }
    return e.kind == ReplayEvent::pass ? next_tick() - 1 : e.tick;
}

bool ReplayRun::run_pass(int t, const PlayKeys& keys)
{
    // Counts the filled-in passes too, so a short file with huge distances cannot keep the run
    // going without end.
    if (++passes_ > kMaxReplayPasses) {
        return differ("the game goes on for longer than any replay");
    }
    // The sizes before the pass mark where its new stones and landings begin, so each is compared
    // once, at the tick that made it.
    const std::size_t before = model_.drawn.size();
    const std::size_t landed_before = model_.landed.size();
    last_end_ = loop_.pass(t, keys);
    done_ = t;
    for (std::size_t k = landed_before; k < model_.landed.size(); ++k) {
        if (k >= replay_.landings.size() || model_.landed[k] != replay_.landings[k]) {
            return differ("tick " + std::to_string(t) + ": stone " + std::to_string(k + 1) +
                          " lands elsewhere than the replay records");
        }
    }
    if (!stones_as_recorded(before, t)) {
        return false;
    }
    // What the game now waits for; the next event has to answer it.
    pending_ = last_end_;
    return true;
}

bool ReplayRun::stones_as_recorded(std::size_t from, int t)
{
    for (std::size_t k = from; k < model_.drawn.size(); ++k) {
        // Only a stone too many shows here; recorded stones that are never drawn are found when
        // the end is applied.
        if (k >= replay_.stones.size()) {
            return differ("tick " + std::to_string(t) + ": stone " + std::to_string(k + 1) +
                          " is drawn, and the replay records only " +
                          std::to_string(replay_.stones.size()));
        }
        if (model_.drawn[k] != replay_.stones[k]) {
            return differ("tick " + std::to_string(t) + ": stone " + std::to_string(k + 1) +
                          " is " + stone_words(model_.drawn[k]) + ", the replay records " +
                          stone_words(replay_.stones[k]));
        }
    }
    return true;
}

bool ReplayRun::apply(const ReplayEvent& e)
{
    const std::string at = "tick " + std::to_string(e.tick) + ": ";
    const std::string now = "tick " + std::to_string(done_) + ": the game ";
    switch (e.kind) {
    case ReplayEvent::pass: {
        // After a pass that paused or ended the game, only a pause or an end may come next.
        if (pending_ != PassEnd::go_on) {
            return differ(now + ended_words(pending_) + ", and the replay goes on");
        }
        PlayKeys keys;
        keys.p = e.keys & kKeyP;
        keys.esc = e.keys & kKeyEsc;
        keys.up = e.keys & kKeyUp;
        keys.space = e.keys & kKeySpace;
        keys.left = e.keys & kKeyLeft;
        keys.right = e.keys & kKeyRight;
        keys.down = e.keys & kKeyDown;
        keys.left_since = e.left_since;
        keys.right_since = e.right_since;
        // step() has moved on to the next event: a run's repeats stay on this one.
        const int t = e.tick + kWindow * repeat_;
        // A run at 160 with repeat 2 is applied three times, for 160, 176 and 192. The first two
        // step next_ back onto it, and the third clears repeat_ for the event after. Between them
        // step() fills in the ticks without a key.
        if (repeat_ < e.repeat) {
            ++repeat_;
            --next_;
        } else {
            repeat_ = 0;
        }
        return run_pass(t, keys);
    }
    case ReplayEvent::pause: {
        // A pause by P must meet a pass that asked for one; a lost focus or missed time comes from
        // outside the game, which was simply going on.
        const PassEnd expected = e.cause == PauseCause::key ? PassEnd::pause : PassEnd::go_on;
        if (pending_ != expected || done_ != e.tick) {
            return differ(pending_ != expected
                              ? now + ended_words(pending_) + ", and the replay pauses at " +
                                    std::to_string(e.tick)
                              : at + "the replay pauses before the game's tick " +
                                    std::to_string(done_));
        }
        // Only the loop is told, not a PlayInput: the recorded passes already hold the keys as
        // they stood after the pause.
        loop_.resume(e.resumed);
        // The ticks of the pause get no pass, as in play: neither falls nor seconds are made up
        // for them.
        done_ = e.resumed - 1;
        pending_ = PassEnd::go_on;
        return true;
    }
    case ReplayEvent::end: {
        const PassEnd expected = e.how == GameEnd::escape ? PassEnd::escape
                                 : e.how == GameEnd::lost ? PassEnd::lost
                                                          : PassEnd::go_on;
        if (pending_ != expected || done_ != e.tick) {
            return differ(now + ended_words(pending_) + ", and the replay " + end_words(e.how) +
                          " at tick " + std::to_string(e.tick));
        }
        // run_pass compares only what the game produced, so entries recorded beyond that show up
        // in the sizes.
        if (model_.drawn.size() != replay_.stones.size() ||
            model_.landed.size() != replay_.landings.size()) {
            return differ(at + "the game drew " + std::to_string(model_.drawn.size()) +
                          " stones, the replay records " + std::to_string(replay_.stones.size()));
        }
        finished_ = true;
        return true;
    }
    }
    return false;
}

bool ReplayRun::step()
{
    if (finished_ || !difference_.empty()) {
        return false;
    }
    if (next_ >= replay_.events.size()) {
        return differ("the replay ends before the game");
    }
    // One keyless pass a call until the event is due. If the last pass asked for a pause or an
    // end, no more are run and the event is compared at once.
    if (pending_ == PassEnd::go_on && done_ < empty_until()) {
        return run_pass(done_ + 1, PlayKeys{});
    }
    // next_ moves on before apply runs, which relies on that when it steps back for a run.
    return apply(replay_.events[next_++]);
}

Proof prove_replay(const std::string& bytes)
{
    Proof proof;
    Replay replay;
    if (!decode_replay(bytes, replay, proof.difference)) {
        proof.difference = "the file is refused: " + proof.difference;
        return proof;
    }
    proof.claimed = replay.result;
    PlayModel model;
    PlayTiming loop(model);
    // Affects sound alone: the stones, lines and score come out the same either way.
    loop.effects_on = false;
    ReplayRun run(replay, loop, model);
    while (run.step()) {
    }
    // Filled in even when the run stopped at a difference, so it then shows the game as far as it
    // got. The name is copied from the claim, as playing cannot prove it.
    proof.played = result_of(model, replay.result.name);
    if (!run.difference().empty()) {
        proof.difference = run.difference();
        return proof;
    }
    const GameResult& p = proof.played;
    const GameResult& c = proof.claimed;
    const struct {
        const char* what;
        int played, claimed;
    } counters[] = {
        {"score", p.score, c.score},       {"lines", p.lines, c.lines},
        {"level", p.level, c.level},       {"minutes", p.minutes, c.minutes},
        {"seconds", p.seconds, c.seconds},
    };
    // The first counter that differs is the one reported, in the order of the table.
    for (const auto& k : counters) {
        if (k.played != k.claimed) {
            proof.difference = std::string("the result: ") + k.what + " " +
                               std::to_string(k.played) + " played, " + std::to_string(k.claimed) +
                               " claimed";
            return proof;
        }
    }
    // Equal counters do not settle it: the same score and lines can leave the stones lying
    // differently.
    if (p.well != c.well) {
        proof.difference = "the result: the well at the end is not the one claimed";
        return proof;
    }
    proof.ok = true;
    return proof;
}
