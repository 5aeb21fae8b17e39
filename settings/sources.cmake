# settings/: the settings screen, its file, the sound switch.
set(logic
    settings_file.cpp settings_file.h
    volume_file.cpp volume_file.h)
set(game
    controls.cpp controls.h
    settings.cpp settings.h
    sounds.cpp sounds.h
    volume.cpp volume.h)
