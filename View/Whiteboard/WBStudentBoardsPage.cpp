// The shared parts of the individual drawing and review pages: the two sub-pages, their bars
// and buttons, the waiting overlay and the opening and closing of one student's board.
#include "View/Whiteboard/WBStudentBoardsPage.h"

#include <algorithm>
#include <cmath>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"

namespace {

constexpr CGFloat kTitleFontSize = 16;
constexpr CGFloat kCapInset = 12;
// The layout system's standard gap, between the detail label and the full-screen button.
constexpr CGFloat kStandardSpacing = 8;
constexpr CGFloat kNoticeInset = 40;
constexpr CGFloat kTipFontSize = 14;
constexpr unsigned kFillsPage = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

fnd::Ref<UIImage> stretchable(const char* name) {
    fnd::Ref<UIImage> image = UIImage::imageNamed(name);
    if (!image) return nullptr;
    return image->resizableImageWithCapInsetsResizingMode(
        UIEdgeInsetsMake(kCapInset, kCapInset, kCapInset, kCapInset), UIImageResizingModeStretch);
}

constexpr CGRect kQuestionFrame{{0, 0}, {600, 200}};
constexpr CGFloat kQuestionMargin = 20;  // the text keeps clear of the dialog's edges

}  // namespace

void WBStudentBoardsPage::buildSubPages(CGRect frame, ButtonSpec thumbnailMain, const char* tipKey,
                                        ButtonSpec detailAction, int canvasId) {
    const CGFloat w = frame.size.width, h = frame.size.height;

    auto mainButton = makeButton(thumbnailMain);
    mnBottomBarHeight = static_cast<int>(setCustomButton(mainButton.get()).height);
    m_pThumbnailView = fnd::make<UIView>();
    m_pThumbnailView->initWithFrame(frame);
    addSubview(m_pThumbnailView.get());
    m_pThumbnailScrollView = fnd::make<WBStudentCodrawView>();
    m_pThumbnailScrollView->initWithFrame(CGRectMake(0, 0, w, h - mnBottomBarHeight));
    m_pThumbnailScrollView->setAutoresizingMask(kFillsPage);
    m_pThumbnailScrollView->showThumbnailCheckButton(false);
    m_pThumbnailScrollView->setMstuThumbnailClickDelegate(this);
    m_pThumbnailView->addSubview(m_pThumbnailScrollView.get());
    m_pThumbnailBotBar = makeBar(CGRectMake(0, h - mnBottomBarHeight, w, mnBottomBarHeight));
    m_pThumbnailView->addSubview(m_pThumbnailBotBar.get());
    m_pTipLabel = fnd::make<UILabel>();
    UILabel* tip = m_pTipLabel.get();
    tip->initWithFrame(CGRectZero);
    tip->setText(oc::localizedText(tipKey));
    // Two lines in a narrow list area rather than a cut sentence.
    tip->setFont(UIFont::systemFontOfSize(kTipFontSize));
    tip->setNumberOfLines(2);
    tip->setLineBreakMode(NSLineBreakByWordWrapping);
    auto fullScreen =
        makeButton({"wb_fullscreen.png", "mt_restore.png", nullptr, kThumbnailFullScreen});
    layoutBar(m_pThumbnailBotBar.get(),
              {mainButton.get(), makeSeparator().get(), tip, fullScreen.get()}, tip, mnMargin);

    auto action = makeButton(detailAction);
    auto back = makeButton({"wb_btn_back.png", nullptr, "whiteboard_back", kDetailBack});
    mnBottomBarHeight = static_cast<int>(back->frame().size.height);
    m_pDetailView = fnd::make<UIView>();
    m_pDetailView->initWithFrame(frame);
    m_pDetailCanvasView = fnd::make<SbCanvas>();
    m_pDetailCanvasView->initWithFrame(CGRectMake(0, 0, w, h - mnBottomBarHeight));
    m_pDetailCanvasView->setAutoresizingMask(kFillsPage);
    m_pDetailCanvasView->setDragCanvasState(true);
    m_pDetailCanvasView->setCanvasId(canvasId);
    m_pDetailView->addSubview(m_pDetailCanvasView.get());
    m_pDetailBotBar = makeBar(CGRectMake(0, h - mnBottomBarHeight, w, mnBottomBarHeight));
    m_pDetailView->addSubview(m_pDetailBotBar.get());
    m_pDetailLabel = fnd::make<UILabel>();
    m_pDetailLabel->initWithFrame(CGRectZero);
    m_pDetailLabel->setTag(kDetailLabel);
    m_pDetailLabel->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    auto detailFullScreen =
        makeButton({"wb_fullscreen.png", "mt_restore.png", nullptr, kDetailFullScreen});
    layoutBar(m_pDetailBotBar.get(),
              {back.get(), action.get(), makeSeparator().get(), m_pDetailLabel.get(),
               detailFullScreen.get()},
              m_pDetailLabel.get(), kStandardSpacing);

    m_pWaitView = fnd::make<WBWaitView>();
    m_pWaitView->initWithFrame(m_pDetailCanvasView->frame());
    m_pWaitView->setAutoresizingMask(kFillsPage);
    m_pNoBoardLabel = fnd::make<UILabel>();
    m_pNoBoardLabel->initWithFrame(CGRectInset(m_pDetailCanvasView->frame(), kNoticeInset, 0));
    m_pNoBoardLabel->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    m_pNoBoardLabel->setTextAlignment(NSTextAlignmentCenter);
    m_pNoBoardLabel->setNumberOfLines(0);
    m_pNoBoardLabel->setAutoresizingMask(kFillsPage);
}

WBStudentBoardsPage::~WBStudentBoardsPage() {
    if (m_timerBackEnable) m_timerBackEnable->invalidate();
}

fnd::Ref<UIButton> WBStudentBoardsPage::makeButton(const ButtonSpec& spec) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTag(spec.tag);
    if (spec.titleKey)
        button->setTitleForState(oc::localizedText(spec.titleKey), UIControlStateNormal);
    button->setImageForState(UIImage::imageNamed(spec.image), UIControlStateNormal);
    if (spec.selectedImage)
        button->setImageForState(UIImage::imageNamed(spec.selectedImage), UIControlStateSelected);
    const CGSize size = setCustomButton(button.get());
    button->setFrame(CGRectMake(0, 0, size.width, size.height));
    return button;
}

CGSize WBStudentBoardsPage::setCustomButton(UIButton* button) {
    button->setBackgroundImageForState(stretchable("button_style1_normal.png"),
                                       UIControlStateNormal);
    button->setBackgroundImageForState(stretchable("button_style1_pressed.png"),
                                       UIControlStateHighlighted);
    button->setBackgroundImageForState(stretchable("button_style1_checked.png"),
                                       UIControlStateSelected);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    button->titleLabel()->setTextAlignment(NSTextAlignmentLeft);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    // Back and the action wait for the student's board; a black title would hide that.
    button->setTitleColorForState(UIColor::grayColor(), UIControlStateDisabled);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
    button->setContentEdgeInsets(UIEdgeInsetsZero);

    const CGFloat m = mnMargin;
    const CGSize title = StringSize::sizeForStringWithFontFontSize(
        button->titleForState(UIControlStateNormal), UIFont::systemFontOfSize(kTitleFontSize),
        kTitleFontSize);
    const UIImage* image = button->imageForState(UIControlStateNormal);
    const CGSize picture = image ? image->size() : CGSizeZero;
    const CGFloat h = std::floor(std::max(title.height, picture.height)) + 2 * m;
    const CGFloat w = std::floor(title.width + picture.width + 3 * m);
    // Our button centres picture and title on its height and sets the title right after the
    // picture; an inset cuts into an item rather than moving it. So the items are moved
    // (a left inset matched by a negative right one), a margin before the picture and one
    // after it, and both stay whole.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, m, 0, -m));
    const CGFloat titleShift = picture.width > 0 ? 2 * m : m;
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, titleShift, 0, -titleShift));
    button->addTargetActionForControlEvents(this, &WBStudentBoardsPage::toolBarButtonClicked,
                                            UIControlEventTouchUpInside);
    return CGSizeMake(w, h);
}

fnd::Ref<UIView> WBStudentBoardsPage::makeBar(CGRect frame) {
    auto bar = fnd::make<UIView>();
    bar->initWithFrame(frame);
    // Along the page's foot at every width.
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    bar->setBackgroundColor(bkColor);
    return bar;
}

fnd::Ref<UIView> WBStudentBoardsPage::makeSeparator() {
    auto line = fnd::make<UIView>();
    line->initWithFrame(CGRectMake(0, 0, 1, 0));
    line->setBackgroundColor(UIColor::grayColor());
    return line;
}

void WBStudentBoardsPage::layoutBar(UIView* bar, const std::vector<UIView*>& items, UIView* fill,
                                    CGFloat lastGap) {
    const CGFloat height = bar->bounds().size.height;
    const CGFloat m = mnMargin;
    CGFloat fixed = m;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != fill) fixed += items[i]->frame().size.width;
        fixed += i + 1 == items.size() ? m : (i + 2 == items.size() ? lastGap : m);
    }
    CGFloat x = m;
    bool afterFill = false;
    for (size_t i = 0; i < items.size(); ++i) {
        UIView* item = items[i];
        // The filling item takes what a new width gives or takes; those after it keep to the
        // right end.
        if (item == fill) {
            item->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
            afterFill = true;
        } else if (afterFill) {
            item->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
        }
        const CGFloat width = item == fill ? std::max<CGFloat>(0, bar->bounds().size.width - fixed)
                                           : item->frame().size.width;
        const bool line =
            dynamic_cast<UIControl*>(item) == nullptr && dynamic_cast<UILabel*>(item) == nullptr;
        item->setFrame(line ? CGRectMake(x, m, width, height - 2 * m)
                            : CGRectMake(x, 0, width, height));
        bar->addSubview(item);
        x += width + (i + 2 == items.size() ? lastGap : m);
    }
}

UIButton* WBStudentBoardsPage::buttonWithTag(int tag) const {
    for (UIView* bar : {m_pThumbnailBotBar.get(), m_pDetailBotBar.get()})
        for (const auto& child : bar->subviews())
            if (child->tag() == tag)
                if (auto* button = dynamic_cast<UIButton*>(child.get())) return button;
    return nullptr;
}

std::vector<UIView*> WBStudentBoardsPage::subPages() const {
    return {m_pThumbnailView.get(), m_pDetailView.get()};
}

// The sub-pages off the page follow too, so that each shows at the page's size.
void WBStudentBoardsPage::layoutSubviews() {
    UIView::layoutSubviews();
    for (UIView* page : subPages()) page->setFrame(bounds());
}

bool WBStudentBoardsPage::shows(const UIView* subPage) const {
    return subPage->superview() == this && !subPage->isHidden();
}

bool WBStudentBoardsPage::accessibilityPerformEscape() {
    const int tag = shows(m_pDetailView.get())      ? kDetailBack
                    : shows(m_pThumbnailView.get()) ? kThumbnailMain
                                                    : 0;
    UIButton* back = tag ? buttonWithTag(tag) : nullptr;
    if (!back) return false;
    // While Back waits for the board, Escape waits with it.
    if (back->isEnabled()) back->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true;
}

void WBStudentBoardsPage::reset() { m_pThumbnailScrollView->getArrayCodrawStus()->clear(); }

void WBStudentBoardsPage::showWaitView(bool show) {
    m_pNoBoardLabel->removeFromSuperview();
    if (show) {
        // Kept while away, it takes the board's size of now: the window may have changed.
        m_pWaitView->setFrame(m_pDetailCanvasView->frame());
        m_pDetailView->addSubview(m_pWaitView.get());
        m_pWaitView->show();
    } else {
        m_pWaitView->removeFromSuperview();
        m_pWaitView->dissmiss();
    }
    setNeedsLayout();
}

void WBStudentBoardsPage::showOnly(UIView* shown, const std::vector<UIView*>& others) {
    for (UIView* other : others) other->removeFromSuperview();
    addSubview(shown);
    shown->setHidden(false);
    setNeedsLayout();
}

void WBStudentBoardsPage::openDetail(stuCodrawInfo* student) {
    showWaitView(true);
    buttonWithTag(kDetailBack)->setEnabled(false);
    buttonWithTag(kDetailAction)->setEnabled(false);
    const fnd::Ref<MemberInfo> member = student->stuMember();
    m_pDetailLabel->setText(
        oc::localizedFormat("whiteboard_detail_info",
                            textmarks::Isolated(member ? member->defaultName() : std::string())));
    // A board still awaited from an earlier student must not time this one out.
    if (m_timerBackEnable) m_timerBackEnable->invalidate();
    m_timerBackEnable = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kBackEnableSeconds, this, &WBStudentBoardsPage::timerProcess, fnd::Value(), false);
}

void WBStudentBoardsPage::showBoardOverdue() {
    if (!mpDetailStu || m_pWaitView->superview() != m_pDetailView.get()) return;
    showWaitView(false);
    const fnd::Ref<MemberInfo> member = mpDetailStu->stuMember();
    m_pNoBoardLabel->setText(
        oc::localizedFormat("whiteboard_no_board",
                            textmarks::Isolated(member ? member->defaultName() : std::string())));
    m_pNoBoardLabel->setFrame(CGRectInset(m_pDetailCanvasView->frame(), kNoticeInset, 0));
    m_pDetailView->addSubview(m_pNoBoardLabel.get());
}

void WBStudentBoardsPage::closeDetail() {
    if (m_timerBackEnable) m_timerBackEnable->invalidate();
    m_timerBackEnable = nullptr;
    m_pNoBoardLabel->removeFromSuperview();
    if (mpDetailStu) mpDetailStu->setMbChecked(false);
    mpDetailStu = nullptr;
    m_pDetailCanvasView->reset();
}

uint32_t WBStudentBoardsPage::detailAddress() const {
    const fnd::Ref<MemberInfo> member = mpDetailStu ? mpDetailStu->stuMember() : nullptr;
    return member ? member->ipAddress() : 0;
}

fnd::Ref<CPopupView> WBStudentBoardsPage::makeQuestion(const char* textKey) {
    auto question = fnd::make<CPopupView>();
    question->initWithFrame(kQuestionFrame);
    // The popup fills its content with the view it is given: the text sits inside a margin.
    auto body = fnd::make<UIView>();
    body->initWithFrame(CGRectZero);
    auto tip = fnd::make<UILabel>();
    tip->initWithFrame(CGRectZero);
    tip->setText(oc::localizedText(textKey));
    tip->setNumberOfLines(0);
    tip->setLineBreakMode(NSLineBreakByWordWrapping);
    tip->setTranslatesAutoresizingMaskIntoConstraints(false);
    body->addSubview(tip.get());
    const uik::MetricsDictionary margin{{"m", kQuestionMargin}};
    for (const char* format : {"H:|-m-[tip]-m-|", "V:|-0-[tip]-0-|"})
        body->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, margin, {{"tip", tip.get()}}));
    question->setView(body.get());
    question->setBDismissWhenTouch(true);
    question->setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    question->setTitle(oc::localizedText("frm_whiteboard_title"));
    return question;
}
