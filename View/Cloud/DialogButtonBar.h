// The foot of the box screens' dialogs: a line across the card, then "cancel" (grey) and
// "confirm" (blue, grey when disabled) side by side with a line between them, on the bottom
// share of the card's height. The dialog adds the actions. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIButton.h"

struct DialogButtons {
    fnd::Ref<UIButton> cancel;
    fnd::Ref<UIButton> confirm;
};

DialogButtons addDialogButtonBar(UIView* card, CGFloat heightShare, CGFloat fontSize);
