// settings/settings.h: the settings screen.
#pragma once

#include "shell/brondel.h"
#include "shell/screen.h"

class Settings : public Brondel
{
public:
    explicit Settings(int last_point);

    int point;
    int last_point;
};

Next init_settings();
