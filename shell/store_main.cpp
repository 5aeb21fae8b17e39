// shell/store_main.cpp: brondel-store, the only program that writes into the table every player of
// the machine shares. Installed setgid games; it links the window-free core and nothing else, and
// reads nothing of the player's but the replay on its standard input.
#include "highscore/system_table.h"

#include <unistd.h>

int main(int argc, char* argv[])
{
    return run_store(argc, argv, STDIN_FILENO, BRONDEL_SYSTEM_TABLE_DIR, prove_by_rules);
}
