// tests/unit/options_test.cpp: the command line and the player's folder that --help names.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Feeds tables of command lines to parse_options and checks the flags, file names and refused
// argument in the Options it returns; refusal_text then turns such a result into the message the
// player sees. usage_text and player_folder are checked apart from that, with folders and base
// directories passed in as plain strings, so no test here reads the environment. The tests share
// no state and can run in any order.
TEST(Options, ReadAgainstTheTable)
{
    const struct {
        std::vector<std::string> arguments;
        bool help, version, fullscreen;
        // An empty optional means nothing was refused, which differs from a refused empty string,
        // as in the row whose one argument is "". When several arguments are bad, the first is
        // kept: "highscore.dat", not "--bad".
        std::optional<std::string> refused;
    } cases[] = {
        {{}, false, false, false, {}},
        {{"--help"}, true, false, false, {}},
        {{"--version"}, false, true, false, {}},
        {{"--fullscreen"}, false, false, true, {}},
        {{"--version", "--help", "--help"}, true, true, false, {}},
        {{"--fullscreen", "--version"}, false, true, true, {}},
        // Near misses are refused, not taken for the option they resemble.
        {{"-h"}, false, false, false, "-h"},
        {{"--help=yes"}, false, false, false, "--help=yes"},
        {{"--HELP"}, false, false, false, "--HELP"},
        {{"help"}, false, false, false, "help"},
        {{""}, false, false, false, ""},
        {{"--full-screen"}, false, false, false, "--full-screen"},
        {{"--help", "highscore.dat", "--bad"}, true, false, false, "highscore.dat"},
        // "--" ends the options; the game takes nothing after it, an option's name included.
        {{"--"}, false, false, false, {}},
        {{"--help", "--"}, true, false, false, {}},
        {{"--", "--help"}, false, false, false, "--help"},
        {{"--", "--"}, false, false, false, "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Options options = parse_options(c.arguments);
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.version, c.version);
        EXPECT_EQ(options.fullscreen, c.fullscreen);
        // Compares presence as well as value, so a parser that silently skipped the empty argument
        // would fail here.
        EXPECT_EQ(options.refused, c.refused);
    }
}

TEST(Options, RefusalIsOneShortLine)
{
    const std::string long_name(100000, 'x');
    // The first accented letter fills bytes 60 and 61, so a cut at 60 bytes would halve it; the
    // expected text goes back to the 59 letters before it.
    const std::string accents = std::string(59, 'a') + "\xc3\xa9\xc3\xa9"; // two 2-byte letters
    // The wording for an argument that starts with a dash and has more after it. The dash counts
    // towards the 60 bytes shown, hence 59 x's in the long row.
    const auto option = [](const std::string& shown) {
        return "brondel: unknown option '" + shown + "' (brondel --help lists the options)\n";
    };
    // The wording for all else, including a lone "-", an empty argument and whatever follows "--",
    // even an option's name.
    const auto operand = [](const std::string& shown) {
        return "brondel: the game takes no file or other argument: '" + shown +
               "' (brondel --help lists the options)\n";
    };
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"-h"}, option("-h")},
        {{"--bogus"}, option("--bogus")},
        // What is not written as an option is no unknown option: the game takes no operand.
        {{"foo"}, operand("foo")},
        {{"-"}, operand("-")},
        {{""}, operand("")},
        {{"--fullscreen", "highscore.dat"}, operand("highscore.dat")},
        {{"--", "a.dat"}, operand("a.dat")},
        {{"--", "--help"}, operand("--help")},
        {{long_name}, operand(std::string(60, 'x') + "...")},
        {{"-" + long_name}, option("-" + std::string(59, 'x') + "...")},
        // The cut never splits a character; control characters never break the line.
        {{accents}, operand(std::string(59, 'a') + "...")},
        {{"a\nb\x1b[2J\x7f"}, operand("a?b?[2J?")},
    };
    for (const auto& c : cases) {
        // The expected line labels the row because it stays short even where the argument has
        // 100000 characters.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(refusal_text(parse_options(c.arguments)), c.line);
    }
}

TEST(Options, UsageNamesEveryOptionAndThePlayersFolder)
{
    const std::string text = usage_text("~/games/brondel");
    for (const OptionRow& row : kOptionRows) {
        // The spaces on both sides keep a longer option that merely begins with this name from
        // passing for it.
        EXPECT_NE(text.find(std::string("  ") + row.name + " "), std::string::npos) << row.name;
    }
    EXPECT_NE(text.find("now in ~/games/brondel."), std::string::npos) << text;
    EXPECT_NE(text.find("BRONDEL_SCALE"), std::string::npos);
    // Both rules of each folder, whichever folder this player has now.
    for (const std::string& usage : {text, usage_text("")}) {
        for (const char* rule : {"$XDG_DATA_HOME/brondel", "~/.local/share/brondel",
                                 "$XDG_CONFIG_HOME/brondel,", "~/.config/brondel;"}) {
            EXPECT_NE(usage.find(rule), std::string::npos) << rule;
        }
    }
    // An empty folder, which player_folder gives when neither variable helps, must drop the whole
    // phrase rather than leave "now in ." behind.
    EXPECT_EQ(usage_text("").find("now in"), std::string::npos);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        // The newline is not counted: a line of 80 bytes passes, one of 81 fails.
        EXPECT_LE(end - start, 80u)
            << "a line wider than a terminal: " << text.substr(start, end - start);
    }
}

TEST(Options, PlayersFolderFollowsTheBaseDirectoryRules)
{
    // Null stands for an unset variable. An empty or relative xdg counts as unset and falls back
    // to home; an absolute one needs no home.
    const struct {
        const char *xdg, *home, *folder;
    } cases[] = {
        {"/data", "/home/ann", "/data/brondel"},
        {nullptr, "/home/ann", "/home/ann/.local/share/brondel"},
        {"", "/home/ann", "/home/ann/.local/share/brondel"},
        {"data", "/home/ann", "/home/ann/.local/share/brondel"},
        {"./data", nullptr, ""},
        {nullptr, "", ""},
        {"/data", nullptr, "/data/brondel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)"));
        EXPECT_EQ(player_folder(c.xdg, c.home), c.folder);
    }
}

TEST(Options, TheReplayOptionsTakeTheArgumentAfterThemAsTheirFile)
{
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> verify, replay, refused;
        // Left empty in rows that refuse nothing, where it is never looked at.
        const char* said; // in the refusal
    } cases[] = {
        {{"--verify", "a.replay"}, "a.replay", {}, {}, ""},
        {{"--replay", "--help"}, {}, "--help", {}, ""},
        {{"--fullscreen", "--replay", "r", "--"}, {}, "r", {}, ""},
        {{"--verify"}, {}, {}, "--verify", "--verify names a replay file"},
        {{"--replay", "x", "--verify"}, {}, "x", "--verify", "--verify names a replay file"},
        {{"--", "--verify", "x"}, {}, {}, "--verify", "no file or other argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Options options = parse_options(c.arguments);
        EXPECT_EQ(options.verify, c.verify);
        EXPECT_EQ(options.replay, c.replay);
        EXPECT_EQ(options.refused, c.refused);
        // Searching for an empty string succeeds in any text, so rows without a refusal would
        // prove nothing here.
        if (c.refused) {
            // Two rows refuse the same "--verify" with different messages, one for its missing
            // file and one for standing after "--", so refusal_text cannot go by the refused
            // string alone.
            EXPECT_NE(refusal_text(options).find(c.said), std::string::npos)
                << refusal_text(options);
        }
    }
}
