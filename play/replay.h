// play/replay.h: a game as it can be played again: its seed, the passes that acted and their keys,
// its pauses and its end, and the result it claims; the file that keeps it, and the proof that
// plays it again by the rules alone.
#pragma once

#include "play/play_input.h"
#include "play/play_model.h"
#include "play/play_timing.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The rules a replay was played by. A change to anything a pass or the model decides (a window, a
// stamp, a score, the stones' generator) is a new version, and a replay of another is refused.
constexpr int kRulesVersion = 1;
// The file's own layout.
constexpr int kReplayFormat = 1;
// The largest replay file read: a day of hard play is far less.
constexpr std::size_t kMaxReplayBytes = 4u << 20;
// The most passes a proof plays: twelve hours of play, pauses not counted.
constexpr long kMaxReplayPasses = 12L * 3600 * kTicksPerSecond;
// The longest name kept (the name entry takes 6 letters).
constexpr std::size_t kMaxReplayName = 16;

// How a game ended.
enum class GameEnd { escape, lost, closed };

// What a game claims: its counters at the end, a check value of its last well, and the name typed
// for it.
struct GameResult {
    int score = 0;
    int lines = 0;
    int level = 0;
    int minutes = 0;
    int seconds = 0;
    uint32_t well = 0;
    std::string name;

    bool operator==(const GameResult& o) const
    {
        return score == o.score && lines == o.lines && level == o.level && minutes == o.minutes &&
               seconds == o.seconds && well == o.well && name == o.name;
    }
};

// The counters of a model, with a name.
GameResult result_of(const PlayModel& model, const std::string& name);

// "score 1200, lines 12, level 2, time 3:04, name ann".
std::string result_text(const GameResult& result);

// One thing that happened in a game, in the order it happened.
struct ReplayEvent {
    enum Kind : uint8_t { pass, pause, end } kind = pass;
    int tick = 0;        // the pass's tick; the last pass before a pause or the end
    unsigned keys = 0;   // a pass's keys, as PlayKey bits
    int repeat = 0;      // a pass: as many more like it follow, one a key window (a held key)
    int left_since = 0;  // with Left in keys: when its press began
    int right_since = 0; // with Right in keys
    int resumed = 0;     // a pause: the tick it ended on
    PauseCause cause = PauseCause::key;
    GameEnd how = GameEnd::escape;
};

struct Replay {
    int rules = kRulesVersion;
    unsigned seed = 0;
    int first_tick = 1;              // the first tick a pass ran for
    int shift_delay = kShiftDelay;   // the player's repeat delay, in ticks
    std::vector<uint8_t> stones;     // the stones the game drew, as stone_code gives them
    std::vector<uint8_t> landings;   // as PlayModel::landed
    std::vector<ReplayEvent> events; // the last one is the end
    GameResult result;
};

// Collects a game as the play screen runs it.
class ReplayRecorder
{
public:
    void start(unsigned seed, int first_tick, int shift_delay);
    // After the pass of tick t, which acted on the keys used of keys and ended as end: a pass that
    // did nothing with its keys plays the same without them, so only the others are kept, and
    // the end when the pass ended play.
    void after_pass(int t, const PlayKeys& keys, unsigned used, PassEnd end,
                    const PlayModel& model);
    // A pass that acted on its keys (or ended play by them).
    void pass(int t, const PlayKeys& keys);
    // A pause after the pass of tick done, ended at resumed.
    void pause(int done, int resumed, PauseCause cause);
    // The end, at the pass of tick done (the last that ran, for a closed window).
    void end(int done, GameEnd how, const PlayModel& model);

    Replay replay;
};

// The replay as the file holds it, and back. decode_replay refuses (false, with why) anything it
// did not write: a wrong check value, a cut, a byte too many, a value out of its range.
std::string encode_replay(const Replay& replay);
// The bytes with their check value after them, as encode_replay ends a file.
std::string seal_replay(std::string body);
bool decode_replay(const std::string& bytes, Replay& replay, std::string& why);

// Plays a replay again, one step at a time: a pass, or a pause skipped. The model and the loop it
// is given are the ones that play (the play screen's view to watch it, bare ones to prove it).
class ReplayRun
{
public:
    ReplayRun(const Replay& replay, PlayTiming& loop, PlayModel& model);

    // One step; false once the game has ended, or when it went another way than the replay says
    // (difference() then says where).
    bool step();

    // The tick of the last pass played, and how many passes were played.
    int tick() const { return done_; }
    long passes() const { return passes_; }
    // The pass that just ran, for the view: its end.
    PassEnd last_end() const { return last_end_; }
    bool finished() const { return finished_; }
    // Empty while the game follows the replay.
    const std::string& difference() const { return difference_; }

private:
    bool differ(const std::string& what);
    bool run_pass(int t, const PlayKeys& keys);
    // The stones drawn from the from'th on are those recorded; t is the tick, for the words.
    bool stones_as_recorded(std::size_t from, int t);
    // The empty pass of the next tick, when the next event lies further on.
    int empty_until() const;
    bool apply(const ReplayEvent& e);
    // The tick of the next event, a pass's next repeat.
    int next_tick() const;

    const Replay& replay_;
    PlayTiming& loop_;
    PlayModel& model_;
    std::size_t next_ = 0;
    int repeat_ = 0; // of the next event, a pass: its repeats played
    int done_ = 0;
    long passes_ = 0;
    PassEnd pending_ = PassEnd::go_on;
    PassEnd last_end_ = PassEnd::go_on;
    bool finished_ = false;
    std::string difference_;
};

// The proof: the replay's bytes played by the rules alone. ok when the file is whole and the game
// it holds ends on the result it claims; played is that game's result, and difference, when not ok,
// one line saying where it first differs from the replay.
struct Proof {
    bool ok = false;
    GameResult played;
    GameResult claimed;
    std::string difference;
};
Proof prove_replay(const std::string& bytes);
