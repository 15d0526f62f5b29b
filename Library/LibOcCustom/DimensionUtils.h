// DimensionUtils: rectangles of the screen for layouts made by hand. Main thread.
#pragma once

#include "Platform/Foundation/Geometry.h"

class DimensionUtils {
public:
    // x 0, y the status bar's width, and the application frame's size, swapped for landscape.
    static CGRect applicationRect(bool landscape);
    // The screen with its sides swapped; the argument is not used.
    static CGRect screenRect(bool unused);
};
