// store/group_privilege.h: the group a setgid program was started with, set aside at once and
// taken back only for the few system calls that need it.
#pragma once

#include <sys/types.h>

// A program installed setgid starts with the privileged group as its effective group. drop() makes
// the player's own group the effective one and keeps the privileged one only as the saved group,
// so that nothing the program reads, parses or proves runs with the privilege; a Raised guard
// makes it effective again for the system calls made while it lives (opening the table's files,
// the renames in its folder). In a program started without the bit (a build folder, the tests)
// both groups are the player's, and nothing changes.
class GroupPrivilege
{
public:
    // The first thing the program does. False, with errno set, when the kernel refused: the
    // program must then stop without touching anything.
    bool drop();

    // True when the program was started with a group other than the player's.
    bool setgid() const { return privileged_ != player_; }
    gid_t privileged_group() const { return privileged_; }

    class Raised
    {
    public:
        explicit Raised(const GroupPrivilege& privilege);
        // Gives the privilege back up; a kernel that refuses that ends the program at once.
        ~Raised();
        Raised(const Raised&) = delete;
        Raised& operator=(const Raised&) = delete;

    private:
        const GroupPrivilege& privilege_;
    };

private:
    gid_t player_ = 0;
    gid_t privileged_ = 0;
};
