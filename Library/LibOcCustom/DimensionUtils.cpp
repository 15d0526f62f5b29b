#include "Library/LibOcCustom/DimensionUtils.h"

#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Core/UIScreen.h"

CGRect DimensionUtils::applicationRect(bool landscape) {
    const CGSize frame = UIScreen::mainScreen()->applicationFrame().size;
    const CGFloat top = UIApplication::sharedApplication()->statusBarFrame().size.width;
    const CGSize size = landscape ? CGSizeMake(frame.height, frame.width) : frame;
    return CGRectMake(0, top, size.width, size.height);
}

CGRect DimensionUtils::screenRect(bool) {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    return CGRectMake(0, 0, screen.height, screen.width);
}
