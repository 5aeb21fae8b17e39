// platform/x_screen.h: what the X screen tells of itself: its monitors, and the colours a 16-bit
// window shows on it.
#pragma once

#include "platform/monitor_layout.h"

#include <cstdint>
#include <vector>

struct _XDisplay;

// The monitors as RandR 1.5 reports them; the whole X screen as one when it reports none.
std::vector<Monitor> list_monitors(_XDisplay* display);

// The colour a 16-bit window shows a 16-bit pixel in on a 24-bit desktop, as 0xRRGGBB. The library
// converts it a byte at a time, each byte of the pixel looked up in a table of its own, and its
// green differs by one here and there from the library's getg16(); copying that keeps an enlarged
// picture equal to the plain window pixel for pixel.
std::uint32_t window_colour(int c);
