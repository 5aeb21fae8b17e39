// tests/unit/headless.h: the real library without a window, for the unit tests.
#pragma once

#include <allegro.h>

#include <string>

// True when images.dat and sounds.dat were loaded from the build directory into the game's
// handles; tests that draw pictures need them.
bool resources_loaded();

// The reason they could not be loaded, for a failing test's message.
const std::string& resources_error();

// Clears the headless screen to a colour no picture uses, so untouched pixels stand out.
void clear_screen();

// The pixel at (x, y) of bmp as packed 16-bit colour.
int pixel(BITMAP* bmp, int x, int y);

// True when the w x h rectangle of src at (sx, sy) equals the one of dst at (dx, dy).
bool same_pixels(BITMAP* src, int sx, int sy, BITMAP* dst, int dx, int dy, int w, int h);

// The ASSERT that opens every test needing the pictures.
#define REQUIRE_RESOURCES() ASSERT_TRUE(resources_loaded()) << resources_error()
