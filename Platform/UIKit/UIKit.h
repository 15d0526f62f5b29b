// The UIKit-like layer: views over Qt widgets, controls, touches. Include what you use or
// this umbrella.
#pragma once

#include "Platform/Graphics/Graphics.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIControl.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/UIResponder.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Core/UIViewAnimation.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Input/UITouch.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "Platform/UIKit/Text/UITextField.h"
#include "Platform/UIKit/Text/UITextInput.h"
#include "Platform/UIKit/Text/UITextView.h"
