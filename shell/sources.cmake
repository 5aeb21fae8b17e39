# shell/: start-up, the globals and resource handles, the menu, the credits, the screen flow.
set(entry
    main.cpp)
set(logic
    options.cpp options.h)
set(game
    brondel.cpp brondel.h
    credits.cpp credits.h
    game.cpp game.h
    globals.cpp globals.h
    menu.cpp menu.h
    resources.cpp resources.h
    screen.cpp screen.h)
