#include "View/AnswerSheet/UIPictureMoreCtrl.h"

#include "Library/LibComm/Log.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

void UIPictureMoreCtrl::viewDidLoad() {
    const CGSize area = UIScreen::mainScreen()->applicationFrame().size;
    ORV_LOG(5, 0, "picture panel: area %f x %f\n", area.width, area.height);
    m_pictureMore = fnd::make<UIPictureMore>();
    m_pictureMore->initWithFrame(
        {{0, 0}, {area.width - (answersheet::isPad() ? 50 : 150), area.height - 50}});
    fnd::Weak<UIPictureMoreCtrl> self(this);
    m_pictureMore->setPictureClickBlockSelected([self](UIImage* image) {
        if (auto me = self.lock(); me && me->pictureClickBlockSelected)
            me->pictureClickBlockSelected(image);
    });
    m_pictureMore->setPictureClickBlockMore([self] {
        if (auto me = self.lock(); me && me->pictureClickBlockMore) me->pictureClickBlockMore();
    });
    setView(m_pictureMore.get());
}
