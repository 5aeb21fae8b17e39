// shell/store_main.cpp: brondel-store, the only program that writes into the table every player of
// the machine shares. Installed setgid games; it links the window-free core and nothing else, and
// reads nothing of the player's but the replay on its standard input.
#include "highscore/system_table.h"

#include <unistd.h>

namespace
{

// The proof of a replay. This build cannot play one again yet, so it proves none, and nothing
// enters the shared table: a store that took a result on trust would let anyone write any result.
bool prove(const std::string& replay, ProvedResult& proved, std::string& why)
{
    (void)replay;
    (void)proved;
    why = "this build of the game cannot prove replays";
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    return run_store(argc, argv, STDIN_FILENO, BRONDEL_SYSTEM_TABLE_DIR, prove);
}
