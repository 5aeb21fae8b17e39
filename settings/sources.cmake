# settings/: the settings screen, its file, the sound switch.
set(logic
    settings_file.cpp settings_file.h)
set(game
    settings.cpp settings.h
    sounds.cpp sounds.h)
