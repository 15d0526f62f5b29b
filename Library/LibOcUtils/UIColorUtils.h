// UIColorUtils: colours from "#AARRGGBB" text (the hash sign optional). Class operations.
#pragma once

#include <string>

#include "Platform/Foundation/Color.h"

class UIColorUtils {
public:
    // Blanks around the text are ignored and lower case is accepted; any other length gives
    // white, and a pair that is not hexadecimal reads as 0.
    static fnd::Ref<UIColor> colorWithHexString(const std::string& text);
};
