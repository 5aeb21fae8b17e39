// fuzz/store_fuzz.cpp: arbitrary bytes as the store's input, through the proof and into a table's
// folder laid out as the install lays it out, once as they are and once sealed with a replay's
// check value, so that the fuzzer reaches past the check into games the proof plays. Whatever
// the bytes, nothing may crash, read outside a buffer or hang; what the store refuses leaves
// every file of the folder as it was, with one line saying why; what it stores leaves a valid
// table whose new row's replay is the input itself.
#include "highscore/system_table.h"
#include "highscore/table_replays.h"
#include "highscore/table_update.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

const std::string kFolder = "store-fuzz";

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "store_fuzz: %s\n", what);
        std::abort();
    }
}

std::string in_folder(const std::string& name)
{
    return kFolder + "/" + name;
}

void put_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of the folder and what it holds, to tell a store that left it as it was.
std::vector<std::string> snapshot()
{
    std::vector<std::string> files;
    for (const std::string& sub : {std::string(), std::string(kSystemReplayFolder) + "/"}) {
        if (DIR* d = opendir(in_folder(sub).c_str())) {
            while (const dirent* e = readdir(d)) {
                const std::string path = in_folder(sub + e->d_name);
                struct stat st;
                if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                    files.push_back(sub + e->d_name + "\n" + file_bytes(path));
                }
            }
            closedir(d);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The folder as the install lays it out, with every row empty so that any game that proves
// enters; made again after each store that changed it.
void lay_out()
{
    mkdir(kFolder.c_str(), 0775);
    mkdir(in_folder(kSystemReplayFolder).c_str(), 0775);
    if (DIR* d = opendir(in_folder(kSystemReplayFolder).c_str())) {
        while (const dirent* e = readdir(d)) {
            unlink(in_folder(std::string(kSystemReplayFolder) + "/" + e->d_name).c_str());
        }
        closedir(d);
    }
    put_file(in_folder(kHighscoreFile), updated_table({}, "", 0, 0));
    put_file(in_folder(kSystemTableSpare), "");
    put_file(in_folder(kSystemTableLock), "");
    for (int i = 1; i <= kSpareReplays; ++i) {
        put_file(in_folder(std::string(kSystemReplayFolder) + "/" + kSpareReplayMark +
                           std::to_string(i)),
                 "");
    }
}

void check(const std::string& bytes)
{
    static bool laid_out = false;
    if (!laid_out) {
        lay_out();
        laid_out = true;
    }
    const std::vector<std::string> before = snapshot();
    GroupPrivilege privilege;
    require(privilege.drop(), "the group could not be set aside");
    const StoreOutcome outcome =
        store_replay(kFolder, bytes, prove_by_rules, privilege,
                     std::chrono::steady_clock::now() + std::chrono::seconds(1));
    require(!outcome.line.empty() && outcome.line.find('\n') == std::string::npos, "not one line");
    if (outcome.status != StoreStatus::stored) {
        require(snapshot() == before, "a refused input changed the folder");
        return;
    }
    const TableLines table = split_table(file_bytes(in_folder(kHighscoreFile)));
    require(table_is_valid(table), "a stored table fails its check");
    require(outcome.rank >= 1 && outcome.rank <= kRanks, "a row outside the table");
    const std::string row = table_replay_paths(table)[static_cast<std::size_t>(outcome.rank - 1)];
    require(file_bytes(in_folder(row)) == bytes, "the new row's replay is not the input");
    lay_out();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(seal_replay(bytes));
    return 0;
}
