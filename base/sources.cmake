# base/: what every screen stands on: the game objects' base class, the handles of the pictures
# and sounds, and how one screen hands over to the next.
set(game
    brondel.cpp brondel.h
    failed_store.cpp failed_store.h
    resources.cpp resources.h
    screen.cpp screen.h)
