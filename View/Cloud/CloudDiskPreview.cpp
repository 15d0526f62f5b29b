// Opening a local file from the browser: an image full screen over the root controller's view
// until tapped, a movie in the player, anything else through the open-in menu at its row.
#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudAppManager.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

// The cloud part's manager when the console opened it, whose back button an image covers.
CloudAppManager* classroomManager() {
    auto* manager = dynamic_cast<CloudAppManager*>(AppManager::shareInstance());
    return manager && manager->launchedFromClassroom() ? manager : nullptr;
}

}  // namespace

void CloudDiskBaseMainView::openFileWithPathPopuprect(const std::string& path, CGRect anchor) {
    UIViewController* controller = rootVC();
    if (!controller) return;
    if (CommonUtils::isImage(path)) {
        fnd::Ref<UIImage> image = UIImage::imageWithContentsOfFile(path);
        if (!image) {
            CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("fileOpenFailed"));
            return;
        }
        if (CloudAppManager* manager = classroomManager()) manager->SetBackBtnShow(false);
        auto shown = fnd::make<UIImageView>();
        shown->initWithImage(image);
        shown->setUserInteractionEnabled(true);
        shown->setContentMode(UIViewContentModeScaleAspectFit);
        shown->setBackgroundColor(UIColor::blackColor());
        UIView* host = controller->view();
        host->addSubview(shown.get());
        uik::makeConstraints(shown.get(),
                             [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
        auto tap = fnd::make<UITapGestureRecognizer>();
        tap->initWithTargetAction(this, &CloudDiskBaseMainView::tapGesture);
        shown->addGestureRecognizer(tap.get());
        return;
    }
    const std::string url = NSURL::fileURLWithPath(path)->absoluteString();
    if (CommonUtilsUI::isMovie(path)) {
        m_avPlayerController = fnd::make<AVPlayerViewController>();
        m_avPlayerController->init();
        m_avPlayerController->setPlayer(AVPlayer::playerWithURL(url));
        m_avPlayerController->setShowsPlaybackControls(true);
        m_avPlayerController->view()->setBackgroundColor(UIColor::blackColor());
        m_avPlayerController->view()->setUserInteractionEnabled(true);
        m_avPlayerController->setModalPresentationStyle(UIModalPresentationCustom);
        const fnd::Ref<AVPlayerViewController> player = m_avPlayerController;
        controller->presentViewControllerAnimatedCompletion(player.get(), true, [player] {
            if (player->player()) player->player()->play();
        });
        return;
    }
    m_interactionController = UIDocumentInteractionController::interactionControllerWithURL(url);
    m_interactionController->setDelegate(this);
    m_interactionController->presentOpenInMenuFromRectInViewAnimated(anchor, this, true);
}

void CloudDiskBaseMainView::tapGesture(UIGestureRecognizer* recogniser) {
    if (!recogniser || !recogniser->view()) return;
    recogniser->view()->removeFromSuperview();
    if (CloudAppManager* manager = classroomManager()) manager->SetBackBtnShow(true);
}
