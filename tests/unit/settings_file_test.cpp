// tests/unit/settings_file_test.cpp: the settings files' bytes and their reading.
#include "settings/settings_file.h"
#include "store/complemented_line.h"
#include "store/safe_file.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

} // namespace

TEST(SettingsFile, StoredBytes)
{
    for (int value : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(value);
        const std::string line = encode_setting(value);
        ASSERT_EQ(line.size(), 101u);
        EXPECT_EQ(static_cast<unsigned char>(line[0]), 0xCF - value);
        EXPECT_EQ(line.substr(1, 99), std::string(99, '\xFF'));
        EXPECT_EQ(line[100], '\n');
    }
    EXPECT_EQ(encode_setting(-12).substr(0, 3), complement("-12"));
}

TEST(SettingsFile, Reading)
{
    const struct {
        const char* what;
        std::string bytes;
        int value;
    } cases[] = {
        {"as written", encode_setting(3), 3},
        {"short line", "\xCC\xFF\n", 3},
        {"no line break", "\xCC", 3},
        {"other bytes after the number", complement("2x") + "\x01\x02\n", 2},
        {"empty file", "", 0},
        {"not a number", complement("abc") + "\n", 0},
        {"longer than 99 bytes", complement("7") + std::string(300, '\xFF') + "\n", 7},
        {"number past the 99th byte", std::string(99, '\xDF') + complement("5") + "\n", 0},
        {"too large for an int", complement("99999999999") + "\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("cm.dat", c.bytes);
        EXPECT_EQ(read_setting("cm.dat").value, c.value);
    }
    unlink("cm.dat");
    EXPECT_EQ(read_setting("cm.dat").value, 0) << "a missing file reads as 0";
}

TEST(SettingsFile, OutOfRangeValuesReadAsZero)
{
    const struct {
        int value, music, sound;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {4, 4, 0}, {5, 0, 0}, {-1, 0, 0}, {2, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(valid_music_choice(c.value), c.music);
        EXPECT_EQ(valid_sound_choice(c.value), c.sound);
    }
}

TEST(SettingsFile, WriteRoundTripAndNoLeftovers)
{
    ASSERT_TRUE(write_setting("so.dat", 1));
    EXPECT_EQ(file_bytes("so.dat"), encode_setting(1));
    EXPECT_EQ(read_setting("so.dat").value, 1);
    ASSERT_TRUE(write_setting("so.dat", 0));
    EXPECT_EQ(read_setting("so.dat").value, 0);
    // Only the file itself is left behind: no temporary file.
    EXPECT_EQ(system("test $(ls -A | grep -c '^so.dat') -eq 1"), 0);
    unlink("so.dat");
}

TEST(SettingsFile, DefaultIsStoredOnlyWhereNothingIsThere)
{
    // A file that exists keeps its bytes, whatever they read as; so does a link, even a dangling
    // one: only a name with nothing behind it gets the default.
    const struct {
        const char* what;
        const char* before; // nullptr: no file
        std::string bytes;  // the file's bytes afterwards
    } cases[] = {
        {"missing", nullptr, encode_setting(1)},
        {"empty", "", ""},
        {"off", "\xCF\n", "\xCF\n"},
        {"out of range", "\xC7\n", "\xC7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unlink("so.dat");
        if (c.before) {
            put_file("so.dat", c.before);
        }
        ensure_setting_file("so.dat", 1);
        EXPECT_EQ(file_bytes("so.dat"), c.bytes);
    }
    unlink("so.dat");

    ASSERT_EQ(symlink("nowhere/so.dat", "so.dat"), 0);
    ensure_setting_file("so.dat", 1);
    struct stat st;
    ASSERT_EQ(lstat("so.dat", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a dangling link was replaced";
    unlink("so.dat");
}

TEST(SafeFile, FailureLeavesTheOldFile)
{
    if (geteuid() == 0) {
        // root writes into read-only directories; a missing directory fails for everyone.
        EXPECT_FALSE(write_file_safely("no-such-dir/cm.dat", "x"));
        return;
    }
    // A writable file in a read-only folder is rewritten in place; only both refuse the write.
    mkdir("ro", 0755);
    put_file("ro/cm.dat", "old", 0444);
    chmod("ro", 0555);
    EXPECT_FALSE(write_file_safely("ro/cm.dat", "new"));
    EXPECT_EQ(file_bytes("ro/cm.dat"), "old");
    chmod("ro", 0755);
    unlink("ro/cm.dat");
    rmdir("ro");
}

TEST(SafeFile, StaleTemporariesAreRemovedAndNothingElse)
{
    mkdir("stale", 0755);
    // Names a player could choose, and the old pattern of a dot and six characters, all stay.
    const char* kept[] = {"stale/cm.dat",
                          "stale/cm.dat.bak",
                          "stale/cm.dat.backup",
                          "stale/cm.dat.old123",
                          "stale/cm.dat.Ab12Cd",
                          "stale/cm.dat.brondel-tmp.Ab12Cd",
                          "stale/.so.dat.brondel-tmp.Ab12Cd",
                          "stale/.cm.dat.brondel-tmp.Ab12Cde"};
    for (const char* name : kept) {
        put_file(name, "x");
    }
    put_file("stale/.cm.dat.brondel-tmp.Ab12Cd", "half");
    put_file("stale/.cm.dat.brondel-tmp.zzzzzz", "half");
    // A running writer holds its temporary file locked until it is renamed.
    put_file("stale/.cm.dat.brondel-tmp.InUse1", "being written");
    const int writer = open("stale/.cm.dat.brondel-tmp.InUse1", O_RDONLY);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    mkdir("stale/.cm.dat.brondel-tmp.dir123", 0755);
    ASSERT_EQ(symlink("cm.dat", "stale/.cm.dat.brondel-tmp.link12"), 0);

    remove_stale_temporaries("stale/cm.dat");
    for (const char* name : kept) {
        EXPECT_EQ(access(name, F_OK), 0) << name;
    }
    EXPECT_NE(access("stale/.cm.dat.brondel-tmp.Ab12Cd", F_OK), 0);
    EXPECT_NE(access("stale/.cm.dat.brondel-tmp.zzzzzz", F_OK), 0);
    EXPECT_EQ(access("stale/.cm.dat.brondel-tmp.InUse1", F_OK), 0) << "a live writer's file";
    EXPECT_EQ(access("stale/.cm.dat.brondel-tmp.dir123", F_OK), 0) << "folders are left alone";
    struct stat st;
    EXPECT_EQ(lstat("stale/.cm.dat.brondel-tmp.link12", &st), 0) << "links are left alone";
    close(writer);
    // Once its writer is gone, the clean-up removes it.
    remove_stale_temporaries("stale/cm.dat");
    EXPECT_NE(access("stale/.cm.dat.brondel-tmp.InUse1", F_OK), 0);
    EXPECT_EQ(system("rm -rf stale"), 0);
}
