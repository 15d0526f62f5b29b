#include "Library/LibOcCustom/LocalNotice.h"

#include "Platform/Foundation/Date.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/App/UILocalNotification.h"

namespace oc {

void scheduleLocalNotice(const std::string& text) {
    auto notice = fnd::make<UILocalNotification>();
    notice->setFireDate(NSDate::dateWithTimeIntervalSinceNow(1));
    notice->setAlertBody(text);
    notice->setSoundName("default");
    notice->setApplicationIconBadgeNumber(notice->applicationIconBadgeNumber() + 1);
    UIApplication::sharedApplication()->scheduleLocalNotification(notice.get());
}

}  // namespace oc
