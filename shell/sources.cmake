# shell/: start-up, the game objects, the menu, the credits, the screen flow.
set(entry
    main.cpp)
set(store_entry
    store_main.cpp)
set(logic
    options.cpp options.h)
set(game
    credits.cpp credits.h
    game.cpp game.h
    globals.cpp globals.h
    menu.cpp menu.h)
