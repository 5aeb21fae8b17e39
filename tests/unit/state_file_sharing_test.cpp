// tests/unit/state_file_sharing_test.cpp: state files in folders other users share, and other
// copies of the game reading and storing at the same time. Run as root, the game's side runs as
// the user nobody; run as an ordinary user, as that user, and the cases that need a file of
// another user are skipped with a line that says so.
#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "settings/settings_file.h"
#include "store/safe_file.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr const char* kFolder = "sharing";
constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 4242; // owns nothing on the machine; only root can give it a link

bool as_root()
{
    return geteuid() == 0;
}

uid_t player()
{
    return as_root() ? kNobody : geteuid();
}

void fresh_folder(mode_t mode)
{
    ASSERT_EQ(
        system(
            (std::string("chmod -R u+rwx ") + kFolder + " 2>/dev/null; rm -rf " + kFolder).c_str()),
        0);
    ASSERT_EQ(mkdir(kFolder, 0700), 0);
    ASSERT_EQ(chmod(kFolder, mode), 0);
}

// Runs body in a child in the folder as the player, with an alarm so that a hang fails instead of
// stopping the tests. Returns the exit status, or 128 + the signal.
int as_player(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        if (chdir(kFolder) != 0) {
            _exit(100);
        }
        if (as_root() && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(101);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string kOld = encode_table(kShippedTable);

std::string in_folder(const std::string& name)
{
    return std::string(kFolder) + "/" + name;
}

// While alive, the kernel's own protection (fs.protected_symlinks or fs.protected_hardlinks) is
// off, so that only the game's rule stands between the player and a planted link; the setting is
// put back as it was. Only root can change it: for anyone else nothing changes.
class KernelProtectionOff
{
public:
    explicit KernelProtectionOff(const char* name) : path_(std::string("/proc/sys/fs/") + name)
    {
        if (as_root() && read(was_)) {
            write("0");
        }
    }
    ~KernelProtectionOff()
    {
        if (!was_.empty()) {
            write(was_);
        }
    }
    KernelProtectionOff(const KernelProtectionOff&) = delete;
    KernelProtectionOff& operator=(const KernelProtectionOff&) = delete;

private:
    bool read(std::string& value)
    {
        FILE* f = std::fopen(path_.c_str(), "r");
        char buffer[16] = {};
        const bool ok = f && std::fgets(buffer, sizeof buffer, f);
        if (f) {
            std::fclose(f);
        }
        value = ok ? buffer : "";
        return ok;
    }
    void write(const std::string& value)
    {
        if (FILE* f = std::fopen(path_.c_str(), "w")) {
            std::fputs(value.c_str(), f);
            std::fclose(f);
        }
    }

    std::string path_;
    std::string was_;
};

// Runs body in a child as uid (under root only), in the folder; returns the exit status.
int as_user(uid_t uid, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(kFolder) != 0 || (as_root() && (setgid(uid) != 0 || setuid(uid) != 0))) {
            _exit(101);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A folder of the player's in /tmp, for links with absolute targets: the player may not pass
// through the folders above the test's own, which root's runs may keep closed. Removed with
// what it holds when the test ends.
class PlayersTmpFolder
{
public:
    PlayersTmpFolder()
    {
        char name[] = "/tmp/brondel-links.XXXXXX";
        if (mkdtemp(name)) {
            path_ = name;
            const bool owned =
                chmod(name, 0755) == 0 && (!as_root() || chown(name, player(), player()) == 0);
            if (!owned) {
                path_.clear();
            }
        }
    }
    ~PlayersTmpFolder()
    {
        if (!path_.empty() && system(("rm -rf " + path_).c_str()) != 0) {
            std::printf("could not remove %s\n", path_.c_str());
        }
    }
    PlayersTmpFolder(const PlayersTmpFolder&) = delete;
    PlayersTmpFolder& operator=(const PlayersTmpFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string in(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace

TEST(StateFileSharing, LinksAreFollowedOnlyWhereNoOtherUserCouldHavePlantedThem)
{
    enum Owner { the_player, another_user, root };
    const struct {
        const char* what;
        mode_t folder;
        Owner folder_owner;
        Owner link_owner;
        bool dangling;
        bool followed;
    } cases[] = {
        {"the player's folder, the player's link", 0755, the_player, the_player, false, true},
        // Only root could have put it there.
        {"the player's folder, another user's link", 0755, the_player, another_user, false, true},
        {"the player's folder, dangling link", 0755, the_player, the_player, true, true},
        {"shared folder, the player's link", 0777, root, the_player, false, true},
        {"shared folder, another user's link", 0777, root, another_user, false, false},
        {"shared folder its group may write, another user's link", 0775, root, another_user, false,
         false},
        {"sticky shared folder, the player's link", 01777, root, the_player, false, true},
        {"sticky shared folder, root's link", 01777, root, root, false, true},
        {"sticky shared folder, another user's link", 01777, root, another_user, false, false},
        {"sticky shared folder, another user's dangling link", 01777, root, another_user, true,
         false},
        {"another user's folder, his link", 0755, another_user, another_user, false, false},
    };
    const std::string link = std::string(kFolder) + "/cm.dat";
    const std::string target = std::string(kFolder) + "/real/cm.dat";
    const auto uid_of = [](Owner owner) {
        return owner == the_player ? player() : owner == another_user ? kOtherUser : 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As an ordinary user the folder is the player's own, so only the player owns links.
        if (!as_root() && (c.link_owner != the_player || c.folder_owner != the_player)) {
            std::printf("skipped (only root can make a file of another user): %s\n", c.what);
            continue;
        }
        fresh_folder(0700);
        ASSERT_EQ(mkdir((std::string(kFolder) + "/real").c_str(), 0777), 0);
        chmod((std::string(kFolder) + "/real").c_str(), 0777);
        if (!c.dangling) {
            put_file(target, encode_setting(3), 0666);
        }
        ASSERT_EQ(symlink("real/cm.dat", link.c_str()), 0);
        if (as_root()) {
            ASSERT_EQ(lchown(link.c_str(), uid_of(c.link_owner), uid_of(c.link_owner)), 0);
            ASSERT_EQ(chown(kFolder, uid_of(c.folder_owner), 0), 0);
        }
        ASSERT_EQ(chmod(kFolder, c.folder), 0);
        const std::string before = file_bytes(target);

        const int status = as_player([&] {
            std::string bytes;
            int read_error = 0;
            const ReadState read = read_state_file("cm.dat", 200, bytes, &read_error);
            int write_error = 0;
            const bool written = write_setting("cm.dat", 2, &write_error);
            if (c.followed) {
                const ReadState expected = c.dangling ? ReadState::missing : ReadState::read;
                return read == expected && written ? 0 : 1;
            }
            return read == ReadState::unreadable && read_error == kUntrustedLink && !written &&
                           write_error == kUntrustedLink
                       ? 0
                       : 1;
        });
        EXPECT_EQ(status, 0) << "1: read or write went the wrong way";
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself was replaced";
        EXPECT_EQ(st.st_uid, as_root() ? uid_of(c.link_owner) : geteuid());
        if (c.followed) {
            EXPECT_EQ(file_bytes(target), encode_setting(2));
        } else {
            EXPECT_EQ(file_bytes(target), before) << "written through a planted link";
            EXPECT_EQ(access(target.c_str(), F_OK) == 0, !c.dangling);
        }
        if (as_root()) {
            ASSERT_EQ(chown(kFolder, 0, 0), 0);
        }
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, LinksAreJudgedOnEveryStepOfThePath)
{
    // The player's cm.dat leads through st/d, a link in the folder st, to a folder of the
    // player's, "elsewhere", whose cm.dat leads on to the player's file: whoever made d could
    // have the game write the player's file for him. d points there absolutely or relatively.
    const KernelProtectionOff off("protected_symlinks");
    enum Owner { the_player, another_user, root };
    const struct {
        const char* what;
        mode_t shared;
        Owner st_owner;
        Owner d_owner;
        bool followed;
    } cases[] = {
        {"sticky shared folder, the player's link on the way", 01777, root, the_player, true},
        {"sticky shared folder, root's link on the way", 01777, root, root, true},
        {"sticky shared folder, another user's link on the way", 01777, root, another_user, false},
        {"shared folder without the sticky bit, the player's link", 0777, root, the_player, true},
        {"shared folder without the sticky bit, another user's link", 0777, root, another_user,
         false},
        {"another user's folder, his link on the way", 0755, another_user, another_user, false},
    };
    const auto uid_of = [](Owner owner) {
        return owner == the_player ? player() : owner == another_user ? kOtherUser : 0;
    };
    for (const bool absolute : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (absolute ? ", absolute" : ", relative"));
            if (!as_root() && (c.d_owner != the_player || c.st_owner != the_player)) {
                std::printf("skipped (only root can make a file of another user): %s\n", c.what);
                continue;
            }
            fresh_folder(0755);
            const PlayersTmpFolder tmp;
            // The player's own folders: beside st, or in /tmp for the absolute link.
            const auto at = [&](const std::string& name) {
                return absolute ? tmp.in(name) : in_folder(name);
            };
            ASSERT_EQ(mkdir(in_folder("st").c_str(), 0700), 0);
            for (const char* folder : {"elsewhere", "mine"}) {
                ASSERT_EQ(mkdir(at(folder).c_str(), 0700), 0);
            }
            put_file(at("mine/victim"), encode_setting(3), 0644);
            ASSERT_EQ(symlink("../mine/victim", at("elsewhere/cm.dat").c_str()), 0);
            const std::string elsewhere = absolute ? at("elsewhere") : "../elsewhere";
            ASSERT_EQ(symlink(elsewhere.c_str(), in_folder("st/d").c_str()), 0);
            ASSERT_EQ(symlink("st/d/cm.dat", in_folder("cm.dat").c_str()), 0);
            if (as_root()) {
                ASSERT_EQ(chown(kFolder, player(), player()), 0);
                for (const char* name : {"mine", "mine/victim", "elsewhere", "elsewhere/cm.dat"}) {
                    ASSERT_EQ(lchown(at(name).c_str(), player(), player()), 0);
                }
                ASSERT_EQ(lchown(in_folder("cm.dat").c_str(), player(), player()), 0);
                ASSERT_EQ(lchown(in_folder("st/d").c_str(), uid_of(c.d_owner), uid_of(c.d_owner)),
                          0);
                ASSERT_EQ(chown(in_folder("st").c_str(), uid_of(c.st_owner), 0), 0);
            }
            chmod(in_folder("st").c_str(), c.shared);
            const int status = as_player([&] {
                const SettingRead read = read_setting("cm.dat");
                int write_error = 0;
                const bool written = write_setting("cm.dat", 2, &write_error);
                if (c.followed) {
                    return read.known && read.value == 3 && written ? 0 : 1;
                }
                return !read.known && read.error == kUntrustedLink && !written &&
                               write_error == kUntrustedLink
                           ? 0
                           : 2;
            });
            EXPECT_EQ(status, 0) << "1: a link that should be followed was not; 2: the reverse";
            EXPECT_EQ(file_bytes(at("mine/victim")), encode_setting(c.followed ? 2 : 3));
            struct stat st;
            EXPECT_EQ(lstat(in_folder("cm.dat").c_str(), &st) == 0 && S_ISLNK(st.st_mode), true);
            if (as_root()) {
                ASSERT_EQ(chown(kFolder, 0, 0), 0);
            }
        }
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, AChainOfLinksEndsAtTheKernelsLimitAndAChainWithNoEndIsRefused)
{
    // (what, the links made as name -> target, and whether the store of cm.dat reaches
    // real/cm.dat). "@" in a target stands for the folder's absolute path.
    std::vector<std::pair<std::string, std::string>> forty;
    std::vector<std::pair<std::string, std::string>> forty_one;
    for (int i = 0; i < 41; ++i) {
        const std::string name = i == 0 ? "cm.dat" : "l" + std::to_string(i);
        const std::string next = "l" + std::to_string(i + 1);
        if (i < 40) {
            forty.push_back({name, i == 39 ? "@/real/cm.dat" : next});
        }
        forty_one.push_back({name, i == 40 ? "@/real/cm.dat" : next});
    }
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;
        bool reached;
    } cases[] = {
        {"an absolute link", {{"cm.dat", "@/real/cm.dat"}}, true},
        {"an absolute link to an absolute link",
         {{"cm.dat", "@/l1"}, {"l1", "@/real/cm.dat"}},
         true},
        {"an absolute link to a folder on the way",
         {{"cm.dat", "r/cm.dat"}, {"r", "@/real"}},
         true},
        {"forty links", forty, true},
        {"forty-one links", forty_one, false},
        {"a chain with no end", {{"cm.dat", "l1"}, {"l1", "@/cm.dat"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayersTmpFolder tmp;
        ASSERT_FALSE(tmp.path().empty());
        ASSERT_EQ(mkdir(tmp.in("real").c_str(), 0700), 0);
        put_file(tmp.in("real/cm.dat"), encode_setting(3), 0644);
        for (auto [name, target] : c.links) {
            if (target[0] == '@') {
                target = tmp.path() + target.substr(1);
            }
            ASSERT_EQ(symlink(target.c_str(), tmp.in(name).c_str()), 0);
        }
        if (as_root()) {
            ASSERT_EQ(system(("chown -hR 65534:65534 " + tmp.path()).c_str()), 0);
        }
        fresh_folder(0755);
        const int status = as_player([&] {
            const SettingRead read = read_setting(tmp.in("cm.dat").c_str());
            int write_error = 0;
            const bool written = write_setting(tmp.in("cm.dat").c_str(), 2, &write_error);
            if (c.reached) {
                return read.known && read.value == 3 && written ? 0 : 1;
            }
            return !read.known && read.error == ELOOP && !written && write_error == ELOOP ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << "1: the file was not reached; 2: a chain too long was followed";
        EXPECT_EQ(file_bytes(tmp.in("real/cm.dat")), encode_setting(c.reached ? 2 : 3));
        struct stat st;
        EXPECT_TRUE(lstat(tmp.in("cm.dat").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, AFileWithAnotherNameIsNeverRewrittenInPlace)
{
    // A table the player may write, in a folder that takes no new file: the one case where the
    // game rewrites a file in place, and so writes every name the file has.
    const KernelProtectionOff off("protected_hardlinks");
    enum Second { none, the_players, another_users };
    const struct {
        const char* what;
        Second second;
    } cases[] = {
        {"one name", none},
        {"a second name the player made", the_players},
        {"a second name another user made in a folder of his", another_users},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!as_root() && c.second == another_users) {
            std::printf("skipped (only root can act as another user): %s\n", c.what);
            continue;
        }
        fresh_folder(0777);
        for (const char* folder : {"mine", "shared"}) {
            ASSERT_EQ(mkdir(in_folder(folder).c_str(), 0777), 0);
        }
        put_file(in_folder("mine/highscore.dat"), kOld, 0644);
        if (as_root()) {
            ASSERT_EQ(chown(in_folder("mine").c_str(), player(), player()), 0);
            ASSERT_EQ(chown(in_folder("mine/highscore.dat").c_str(), player(), player()), 0);
            ASSERT_EQ(chown(in_folder("shared").c_str(), kOtherUser, kOtherUser), 0);
        }
        // The table is stored where the second name is, or in the player's folder itself.
        std::string where = "mine";
        if (c.second == the_players) {
            ASSERT_EQ(as_player([] { return link("mine/highscore.dat", "mine/copy"); }), 0);
        } else if (c.second == another_users) {
            ASSERT_EQ(as_user(kOtherUser,
                              [] { return link("mine/highscore.dat", "shared/highscore.dat"); }),
                      0)
                << "the other user could not make a second name";
            where = "shared";
        }
        chmod(in_folder(where).c_str(), 0555);
        const int status = as_player([&] {
            int error = 0;
            if (chdir(where.c_str()) != 0) {
                return 3;
            }
            const bool stored = store_highscore("x", 99999, 1, &error);
            if (c.second == none) {
                return stored ? 0 : 1;
            }
            return !stored && error == kManyNames ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << "1: a file of one name was not rewritten; 2: one of two was";
        if (c.second != none) {
            EXPECT_EQ(file_bytes(in_folder("mine/highscore.dat")), kOld);
        }
        chmod(in_folder(where).c_str(), 0777);
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, AReaderNeverSeesATableRewrittenInPlaceHalfDone)
{
    // A shared table: the file may be written, the folder takes no new file, so every store
    // rewrites the file in place while the reader reads it as fast as it can.
    fresh_folder(0777);
    put_file(std::string(kFolder) + "/highscore.dat", kOld, 0666);
    if (as_root()) {
        ASSERT_EQ(chown(kFolder, kNobody, kNobody), 0);
    }
    chmod(kFolder, 0555);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        _exit(as_player([] {
            int failed = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                failed += store_highscore("w", 100000 + i, i) ? 0 : 1;
            }
            return failed > 0 ? 1 : 0;
        }));
    }
    const int reader = as_player([] {
        int reads = 0;
        int torn = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        for (; std::chrono::steady_clock::now() < end; ++reads) {
            ReadState state = ReadState::read;
            const TableLines table = read_table(kHighscoreFile, kTableLines, &state);
            torn += state == ReadState::read && table.size() == kTableLines && table_is_valid(table)
                        ? 0
                        : 1;
        }
        std::printf("%d reads while the table was rewritten in place: %d invalid\n", reads, torn);
        std::fflush(stdout); // the child ends with _exit
        return torn > 0 ? 1 : 0;
    });
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a store failed";
    EXPECT_EQ(reader, 0) << "a read saw half a table";
    chmod(kFolder, 0700);
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, TwoCopiesInAFolderThatCannotBeReadLoseNoResult)
{
    // The folder may be written and entered, not listed: it cannot be opened to lock. The file's
    // own lock keeps the two copies apart; with no file yet, the first copy to make it wins and
    // the other stores again into what it made. Stores of a missing table start together, at a
    // moment both copies wait for, so that they meet.
    const struct {
        const char* what;
        bool table;
        int rounds;
        int each;
    } cases[] = {
        {"table present", true, 1, 60},
        {"no table yet", false, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int lost = 0;
        for (int round = 0; round < c.rounds; ++round) {
            fresh_folder(0777);
            if (c.table) {
                put_file(std::string(kFolder) + "/highscore.dat", kOld, 0666);
            }
            if (as_root()) {
                ASSERT_EQ(chown(kFolder, kNobody, kNobody), 0);
            }
            chmod(kFolder, 0300);
            const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            pid_t copies[2];
            for (int copy = 0; copy < 2; ++copy) {
                copies[copy] = fork();
                ASSERT_GE(copies[copy], 0);
                if (copies[copy] == 0) {
                    _exit(as_player([copy, start, &c] {
                        while (std::chrono::steady_clock::now() < start) {
                        }
                        bool all = true;
                        for (int i = 0; i < c.each; ++i) {
                            all = store_highscore(copy ? "b" : "a", 10000 + 2 * i + copy, i) && all;
                        }
                        return all ? 0 : 1;
                    }));
                }
            }
            for (const pid_t pid : copies) {
                int status = 0;
                waitpid(pid, &status, 0);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            chmod(kFolder, 0700);
            const TableLines table = read_table((std::string(kFolder) + "/highscore.dat").c_str());
            ASSERT_TRUE(table_is_valid(table));
            const int stored = std::min(kRanks, 2 * c.each);
            for (int rank = 0; rank < stored; ++rank) {
                lost += decode_number(table[3 * rank + 1]) == 10000 + 2 * c.each - 1 - rank ? 0 : 1;
            }
        }
        EXPECT_EQ(lost, 0) << "ranks that do not hold the result they should";
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

namespace
{

// Every wait for a lock from here on gives up within kLockGraceMs, as when the game is closing.
bool closing()
{
    return true;
}

// The waits of the calling thread on the kernel, voluntary or not, so far.
long thread_wakes()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// A fresh folder of the player's holding a table.
void table_folder(const std::string& bytes, mode_t folder, mode_t file)
{
    fresh_folder(0700);
    const std::string path = std::string(kFolder) + "/highscore.dat";
    put_file(path, bytes, file);
    if (as_root()) {
        ASSERT_EQ(chown(kFolder, kNobody, kNobody), 0);
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    chmod(kFolder, folder);
}

} // namespace

TEST(StateFileSharing, TheTablesLockKeepsOtherCopiesOutAndLetsReadersIn)
{
    // Each case runs in a child as the player, in a fresh folder holding a table; another copy of
    // the game holds the table's lock (a store's, or a reader's) while the game does one thing.
    const std::string valid = kOld;
    const std::string damaged = "damaged";
    struct Case {
        const char* what;
        mode_t folder;
        mode_t file;
        std::string bytes;
        int (*body)();
    };
    const Case cases[] = {
        // A damaged table moved away while another copy stores into it would take that result
        // along: the set-aside waits for the lock, and gives up leaving the table where it is.
        {"a set-aside waits for a store's lock", 0700, 0644, damaged,
         [] {
             const StateLock other(kHighscoreFile);
             set_lock_wait_end_check(closing);
             std::string moved_to;
             int error = 0;
             const bool moved = set_aside_damaged_table(moved_to, &error);
             return !moved && error == kLockHeld && moved_to.empty() &&
                            file_bytes(kHighscoreFile) == "damaged"
                        ? 0
                        : 1;
         }},
        // A store's wait sleeps longer and longer: a 10 s wait must not wake a thousand times a
        // second. The grace of a closing game is waited out, about 0.8 s of it.
        {"a store's wait backs off", 0700, 0644, valid,
         [] {
             const StateLock other(kHighscoreFile);
             set_lock_wait_end_check(closing);
             const long before = thread_wakes();
             int error = 0;
             const bool stored = store_highscore("w", 1, 1, &error);
             const long wakes = thread_wakes() - before;
             std::printf("%ld wakes in a wait of %d ms\n", wakes, kLockGraceMs);
             std::fflush(stdout);
             return !stored && error == kLockHeld && wakes < kLockGraceMs / 10 ? 0 : 1;
         }},
        // Readers share the lock: one copy showing the table does not keep another from it.
        {"a reader shares a reader's lock", 0700, 0644, valid,
         [] {
             const int other = open(kHighscoreFile, O_RDONLY);
             if (other < 0 || flock(other, LOCK_SH) != 0) {
                 return 2;
             }
             set_lock_wait_end_check(closing);
             const auto start = std::chrono::steady_clock::now();
             ReadState state = ReadState::missing;
             const TableLines table = read_table(kHighscoreFile, kTableLines, &state);
             const auto waited = std::chrono::steady_clock::now() - start;
             return state == ReadState::read && table_is_valid(table) &&
                            waited < std::chrono::milliseconds(kLockGraceMs / 2)
                        ? 0
                        : 1;
         }},
        // A table the player may write but not read, in a folder that cannot be listed: neither
        // can be opened to read, so the lock must be taken on the file opened to write, or two
        // copies store unlocked.
        {"a write-only table is locked", 0300, 0200, valid,
         [] {
             const StateLock other(kHighscoreFile);
             if (!other.held()) {
                 return 2;
             }
             set_lock_wait_end_check(closing);
             const StateLock second(kHighscoreFile);
             return second.held() ? 1 : 0;
         }},
    };
    for (const Case& c : cases) {
        table_folder(c.bytes, c.folder, c.file);
        EXPECT_EQ(as_player(c.body), 0) << c.what;
        chmod(kFolder, 0700);
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, BytesAfterTheCheckLineAreSetAsideWithTheTable)
{
    // A valid table with more after its check line than any table holds: the next store would
    // drop those bytes, so the whole file is kept aside, as for a table that fails its check.
    const std::string longer = kOld + std::string(kMaxTableBytes, 'x');
    table_folder(longer, 0700, 0644);
    EXPECT_EQ(as_player([] {
                  std::string moved_to;
                  return set_aside_damaged_table(moved_to) && moved_to == "highscore.dat.damaged"
                             ? 0
                             : 1;
              }),
              0);
    EXPECT_EQ(file_bytes(std::string(kFolder) + "/highscore.dat.damaged"), longer);
    EXPECT_EQ(file_bytes(std::string(kFolder) + "/highscore.dat"), kOld);
    fresh_folder(0700);
    rmdir(kFolder);
}
