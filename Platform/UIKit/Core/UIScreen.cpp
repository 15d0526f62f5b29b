#include "Platform/UIKit/Core/UIScreen.h"

UIScreen* UIScreen::mainScreen() {
    static auto* screen = [] {
        auto* s = new UIScreen;
        s->retain();  // never destroyed
        return s;
    }();
    return screen;
}
