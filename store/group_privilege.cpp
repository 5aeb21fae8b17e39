// store/group_privilege.cpp: the effective group moved between the player's and the saved one.
#include "store/group_privilege.h"

#include <cstdlib>
#include <unistd.h>

bool GroupPrivilege::drop()
{
    player_ = getgid();
    privileged_ = getegid();
    // The real group becomes the effective one; the saved group keeps the privilege, which only
    // this process can take back, and no program it could start would inherit.
    if (setresgid(player_, player_, privileged_) != 0) {
        return false;
    }
    return getegid() == player_;
}

GroupPrivilege::Raised::Raised(const GroupPrivilege& privilege) : privilege_(privilege)
{
    // A refusal leaves the player's group in force, and the step that needed the privilege fails
    // with the reason the kernel gives for it.
    if (privilege_.setgid()) {
        const int refused =
            setresgid(static_cast<gid_t>(-1), privilege_.privileged_, static_cast<gid_t>(-1));
        (void)refused;
    }
}

GroupPrivilege::Raised::~Raised()
{
    if (privilege_.setgid() &&
        (setresgid(static_cast<gid_t>(-1), privilege_.player_, static_cast<gid_t>(-1)) != 0 ||
         getegid() != privilege_.player_)) {
        // Going on with the privilege would run the rest of the program with it.
        std::abort();
    }
}
