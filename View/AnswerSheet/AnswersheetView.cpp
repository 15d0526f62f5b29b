#include "View/AnswerSheet/AnswersheetView.h"

#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

std::string AnswersheetView::scoreText(int score) {
    return oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", score);
}

AnswersheetView::~AnswersheetView() { NSNotificationCenter::defaultCenter().removeObserver(this); }

CGFloat AnswersheetView::topBarHeight() {
    return answersheet::isPad() ? kPadBarHeight : kPhoneBarHeight;
}

UIView* AnswersheetView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_alertView = fnd::make<UIAlertView>();
    m_alertView->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        oc::localizedText("dlg_confirm_submit_title"),
        oc::localizedText("dlg_confirm_submit_finished"), this, oc::localizedText("btn_cancel"),
        {oc::localizedText("btn_submit")});
    auto topBar = createTopBar();
    m_contentView = fnd::make<BaseView>();
    m_contentView->initWithFrame(CGRectZero);
    m_splitView = fnd::make<SplitView>();
    m_splitView->initWithFrame(CGRectZero);
    for (UIView* v : {static_cast<UIView*>(topBar.get()), static_cast<UIView*>(m_contentView.get()),
                      static_cast<UIView*>(m_splitView.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    UIView* splitView = m_splitView.get();
    UIView* contentView = m_contentView.get();
    answersheet::constrain(
        this,
        {"H:|-0-[topBar]-0-|", "H:|-0-[splitView]-0-|", "H:|-0-[contentView]-0-|",
         "V:|-0-[topBar(==bar)]-0-[splitView]-0-|", "V:|-0-[topBar]-0-[contentView]-0-|"},
        UIK_VIEWS(topBar, splitView, contentView), {{"bar", topBarHeight()}});
    m_contentView->setHidden(true);
    return this;
}

fnd::Ref<BaseView> AnswersheetView::createTopBar() {
    auto topBar = fnd::make<BaseView>();
    topBar->initWithFrame(CGRectZero);
    auto background = fnd::make<BaseImageView>();
    background->initWithFrame(CGRectZero);
    background->setBackgroundColor(answersheet::rgb(237, 237, 237));
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    topBar->addSubview(background.get());
    answersheet::constrain(topBar.get(), {"H:|-0-[background]-0-|", "V:[background(==bar)]"},
                           UIK_VIEWS(background), {{"bar", topBarHeight()}});
    answersheet::centre(topBar.get(), background.get(), NSLayoutAttributeCenterY);

    m_imgClock = fnd::make<BaseImageView>();
    m_imgClock->initWithImage(UIImage::imageNamed("quiz_timer.png"));
    m_imgClock->setContentMode(UIViewContentModeScaleAspectFit);
    m_imgClock->setTranslatesAutoresizingMaskIntoConstraints(false);
    const auto grey = answersheet::rgb(114, 114, 114);
    m_textLeftTime = answersheet::label("00:00:00", kTimeFontSize, grey);
    m_textTitle = answersheet::label(oc::localizedText("frm_answer_sheet"), kTitleFontSize, grey);
    m_textTitle->setTextAlignment(NSTextAlignmentCenter);

    m_btnSubmit = answersheet::standardButton(kSubmitTag);
    const std::string submitTitle = oc::localizedText("frm_top_bar_submit");
    auto submitImage = UIImage::imageNamed("button_submit_normal.png");
    m_btnSubmit->setTitleForState(submitTitle, UIControlStateNormal);
    m_btnSubmit->setImageForState(submitImage, UIControlStateNormal);
    m_btnSubmit->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_btnSubmit->titleLabel()->setTextAlignment(NSTextAlignmentLeft);

    const auto titled = [](NSInteger tag, const char* key) {
        auto button = answersheet::standardButton(tag);
        button->setTitleForState(oc::localizedText(key), UIControlStateNormal);
        return button;
    };
    m_btnHWDone = titled(kHandWrittingDoneTag, "btn_done");
    m_btnHWCancel = titled(kHandWrittingCancelTag, "btn_cancel");
    m_btnCameraDone = titled(kCameraDoneTag, "IDS_ANSWERSHEET_TAKE_PICTURE");
    m_btnCameraCancel = titled(kCameraCancelTag, "btn_cancel");
    m_btnClose = titled(kCloseTag, "btn_close");
    m_textScore = answersheet::label(scoreText(0), kScoreFontSize, UIColor::blackColor());

    for (UIView* v : std::initializer_list<UIView*>{
             m_imgClock.get(), m_textLeftTime.get(), m_textTitle.get(), m_btnSubmit.get(),
             m_btnHWDone.get(), m_btnHWCancel.get(), m_btnCameraDone.get(), m_btnCameraCancel.get(),
             m_textScore.get(), m_btnClose.get()}) {
        topBar->addSubview(v);
        answersheet::centre(topBar.get(), v, NSLayoutAttributeCenterY);
    }
    for (BaseButton* b : {m_btnSubmit.get(), m_btnHWDone.get(), m_btnHWCancel.get(),
                          m_btnCameraDone.get(), m_btnCameraCancel.get(), m_btnClose.get()})
        b->addTargetActionForControlEvents(this, &AnswersheetView::buttonClicked,
                                           UIControlEventTouchUpInside);
    answersheet::centre(topBar.get(), m_textTitle.get(), NSLayoutAttributeCenterX);

    const auto width = [](const std::string& title) {
        return answersheet::textWidth(title) + kTextPadding;
    };
    const CGFloat imageWidth = submitImage ? submitImage->size().width : 0;
    const uik::MetricsDictionary metrics{
        {"edge", kEdge},
        {"clock", kClockWidth},
        {"titleMax", kTitleMaxWidth},
        {"height", kButtonHeight},
        {"submit", answersheet::textWidth(submitTitle) + imageWidth + kTextPadding},
        {"hwDone", width(m_btnHWDone->titleForState(UIControlStateNormal))},
        {"hwCancel", width(m_btnHWCancel->titleForState(UIControlStateNormal))},
        {"camDone", width(m_btnCameraDone->titleForState(UIControlStateNormal))},
        {"camCancel", width(m_btnCameraCancel->titleForState(UIControlStateNormal))},
        {"close", width(m_btnClose->titleForState(UIControlStateNormal))},
        {"score", answersheet::textWidth(scoreText(0)) + kScorePadding}};
    uik::ViewsDictionary views{{"clockImage", m_imgClock.get()},
                               {"time", m_textLeftTime.get()},
                               {"title", m_textTitle.get()},
                               {"submitButton", m_btnSubmit.get()},
                               {"hwDoneButton", m_btnHWDone.get()},
                               {"hwCancelButton", m_btnHWCancel.get()},
                               {"camDoneButton", m_btnCameraDone.get()},
                               {"camCancelButton", m_btnCameraCancel.get()},
                               {"scoreLabel", m_textScore.get()},
                               {"closeButton", m_btnClose.get()}};
    answersheet::constrain(
        topBar.get(),
        {"H:|-edge-[clockImage(==clock)]-0-[time]", "H:[title(<=titleMax)]",
         "H:[submitButton(==submit)]-edge-|",
         "H:[hwDoneButton(==hwDone)]-edge-[hwCancelButton(==hwCancel)]-edge-|",
         "H:[camDoneButton(==camDone)]-edge-[camCancelButton(==camCancel)]-edge-|",
         "H:[scoreLabel(==score)]-edge-[closeButton(==close)]-edge-|", "V:[submitButton(==height)]",
         "V:[hwDoneButton(==height)]", "V:[hwCancelButton(==height)]",
         "V:[camDoneButton(==height)]", "V:[camCancelButton(==height)]", "V:[scoreLabel(==height)]",
         "V:[closeButton(==height)]"},
        views, metrics);
    return topBar;
}

BaseButton* AnswersheetView::button(NSInteger tag) const {
    for (BaseButton* b : {m_btnSubmit.get(), m_btnHWDone.get(), m_btnHWCancel.get(),
                          m_btnClose.get(), m_btnCameraDone.get(), m_btnCameraCancel.get()})
        if (b->tag() == tag) return b;
    return nullptr;
}

void AnswersheetView::addContentView(UIView* view) {
    m_addedListView = fnd::Ref<UIView>(view);
    m_splitView->addRightView(view);
    m_splitView->setClipsToBounds(true);
    layoutIfNeeded();  // once placed: a view laid out at no size cannot meet its constraints
}

void AnswersheetView::addContentViewsAndThe(UIView* left, UIView* right) {
    m_addedListView = fnd::Ref<UIView>(right);
    m_addedQuizView = fnd::Ref<UIView>(left);
    layoutIfNeeded();  // the split view's own size decides the panes' widths
    m_splitView->setClipsToBounds(true);
    m_splitView->addTwoViewRightView(left, right);
    layoutIfNeeded();
}

void AnswersheetView::removeContentView() {
    endEditing(true);
    for (auto* kept : {&m_addedListView, &m_addedQuizView}) {
        if (*kept) (*kept)->removeFromSuperview();
        *kept = nullptr;
    }
    if (m_alertView->isVisible()) m_alertView->dismissWithClickedButtonIndexAnimated(0, false);
}

void AnswersheetView::addHandWrittingView(UIView* view) {
    m_contentView->setHidden(false);
    m_splitView->setHidden(true);
    m_singleView = fnd::Ref<UIView>(view);
    m_contentView->setClipsToBounds(true);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_contentView->addSubview(view);
    answersheet::constrain(m_contentView.get(), {"H:|-0-[view]-0-|", "V:|-0-[view]-0-|"},
                           UIK_VIEWS(view));
}

void AnswersheetView::removeHandwrittingView() {
    if (m_singleView) m_singleView->removeFromSuperview();
    m_singleView = nullptr;
    m_contentView->setHidden(true);
    m_splitView->setHidden(false);
}

void AnswersheetView::showTopBar(const Shown& shown) {
    m_btnSubmit->setHidden(!shown.submit);
    m_btnHWDone->setHidden(!shown.handwritting);
    m_btnHWCancel->setHidden(!shown.handwritting);
    m_btnCameraDone->setHidden(!shown.camera);
    m_btnCameraCancel->setHidden(!shown.camera);
    m_btnClose->setHidden(!shown.close);
    m_textLeftTime->setHidden(!shown.time);
    m_imgClock->setHidden(!shown.time);
    m_textTitle->setHidden(false);
    m_textScore->setHidden(!shown.score);
}

// submit, handwriting pair, camera pair, close, time and clock, score
void AnswersheetView::setTopBarNormal() { showTopBar({false, false, false, false, false, false}); }
void AnswersheetView::setTopBarTesting() { showTopBar({true, false, false, false, true, false}); }
void AnswersheetView::setTopBarHandwritting() {
    showTopBar({false, true, false, false, true, false});
}
void AnswersheetView::setTopBarCamera() { showTopBar({false, false, true, false, true, false}); }
void AnswersheetView::setTopBarResult() { showTopBar({false, false, false, true, true, true}); }

void AnswersheetView::setTitleWith(const std::string& title) { m_textTitle->setText(title); }
void AnswersheetView::setTimeWith(const std::string& time) { m_textLeftTime->setText(time); }
void AnswersheetView::setScoreWith(int score) { m_textScore->setText(scoreText(score)); }

void AnswersheetView::buttonClicked(NSObject* sender) {
    auto* pressed = dynamic_cast<UIView*>(sender);
    if (!pressed) return;
    if (pressed->tag() == kSubmitTag) {
        m_alertView->show();  // only the confirmation submits
        return;
    }
    AnswerSheetTopBarButtonDelegate* d = asTopBarButtonDelegate();
    if (!d) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    switch (pressed->tag()) {
        case kHandWrittingDoneTag:
            d->onHandWrittingDone();
            break;
        case kHandWrittingCancelTag:
            d->onHandWrittingCancel();
            break;
        case kCloseTag:
            d->onCloseClick();
            break;
        case kCameraDoneTag:
            d->onCameraDone();
            break;
        case kCameraCancelTag:
            d->onCameraCancel();
            break;
        default:
            break;
    }
}

void AnswersheetView::alertViewClickedButtonAtIndex(UIAlertView*, NSInteger index) {
    if (index != kConfirmSubmitIndex) {
        ORV_LOG(2, 0, "submit not confirmed (button %ld)\n", static_cast<long>(index));
        return;
    }
    if (auto* d = asTopBarButtonDelegate()) {
        const fnd::Ref<NSObject> keep = m_delegate.lockObject();
        d->onSubmitClick();
    }
}
