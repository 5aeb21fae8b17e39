// shell/credits.h: the credits screen, left with any key.
#pragma once

#include "base/screen.h"

Next init_credits();
Next start_credits();
