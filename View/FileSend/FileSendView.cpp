// The page's frame: layout, the bottom bar's buttons, the sort and clear popups, the cast and
// stop calls and the switch to the file browser. The entries live in FileSendViewEntries.cpp.
#include "View/FileSend/FileSendView.h"

#include <algorithm>

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "View/FileSend/FileListChoices.h"

namespace {
// A button is its icon's, the gap's and its title's width and this much more, the same for
// every button of the bar; on a narrow page all of them give up some, down to the least.
constexpr CGFloat kButtonPadding = 40, kLeastPadding = 8;
// Between a button's icon and its title, which some icons fill to their edge.
constexpr CGFloat kIconGap = 8;

bool isPad() { return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad; }
double buttonFontSize() { return isPad() ? 20 : 16; }
CGFloat smallGap() { return isPad() ? 10 : 5; }
CGFloat edgeGap() { return isPad() ? 20 : smallGap(); }

std::vector<fnd::Ref<NSLayoutConstraint>> visualFormat(const std::string& format,
                                                       const uik::ViewsDictionary& views) {
    return NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views);
}

void centreVertically(UIView* host, UIView* v) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            v, NSLayoutAttributeCenterY, NSLayoutRelationEqual, host, NSLayoutAttributeCenterY, 1,
            0)
            .get());
}

fnd::Ref<UIColor> grey(double level) {
    return UIColor::colorWithRedGreenBlueAlpha(level, level, level, 1);
}
}  // namespace

FileSendView* FileSendView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    BaseView::initWithFrame(frame);
    m_classroom = fnd::Weak<Classroom>(classroom);
    if (classroom) {
        m_documents = classroom->documentsPath();
        m_teacherName = classroom->currentAccount() ? classroom->currentAccount()->name()
                                                    : classroom->teacherName();
    }
    setBackgroundColor(grey(0.94));
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setRowspace(2);
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    createBottomView();
    const uik::ViewsDictionary views{{"m_scrollView", m_scrollView.get()},
                                     {"m_bottomView", m_bottomView.get()}};
    for (const auto& [name, v] : views) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    for (const char* f : {"H:|-0-[m_scrollView]-0-|", "H:|-0-[m_bottomView]-0-|",
                          "V:|-0-[m_scrollView]-0-[m_bottomView(==60)]-0-|"}) {
        for (auto& c : visualFormat(f, views)) m_fileSendViewConstraints.push_back(c);
    }
    addConstraints(m_fileSendViewConstraints);
    addFileSendObserver();
    loadHistory();
    updateBtnState();
    return this;
}

FileSendView::~FileSendView() { NSNotificationCenter::defaultCenter().removeObserver(this); }

DispatchQueue* FileSendView::serialQueue() {
    if (!m_serialQueue) m_serialQueue = DispatchQueue::create("serialQueue");
    return m_serialQueue.get();
}

fnd::Ref<BaseButton> FileSendView::makeButton(NSInteger tag, const std::string& titleKey,
                                              const char* icon) {
    auto button = BaseButton::button();
    button->setTag(tag);
    button->setTitleForState(oc::localizedText(titleKey), UIControlStateNormal);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(buttonFontSize()));
    button->setImageForState(UIImage::imageNamed(icon), UIControlStateNormal);
    // Icon and title each give half the gap, so the pair stays centred.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, -kIconGap / 2, 0, kIconGap / 2));
    button->setTitleEdgeInsets(UIEdgeInsetsMake(0, kIconGap / 2, 0, -kIconGap / 2));
    if (auto pressed = UIImage::imageNamed("button_style1_pressed.png"))
        button->setBackgroundImageForState(pressed->resizableImageWithCapInsets({12, 12, 12, 12}),
                                           UIControlStateHighlighted);
    button->addTargetActionForControlEvents(this, &FileSendView::buttonClicked,
                                            UIControlEventTouchUpInside);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_bottomView->addSubview(button.get());
    return button;
}

void FileSendView::createBottomView() {
    m_bottomView = fnd::make<BaseView>();
    m_bottomView->initWithFrame(CGRectZero);
    m_bottomView->setBackgroundColor(grey(0.9686));
    m_sortButton = makeButton(kSortTag, "frm_filecast_sort_by_name", "dropdown_style1.png");
    setSortButtonTitle();
    // Its icon and title at its leading edge stay put when the other, wider title shows.
    m_sortButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_sortButton->setContentEdgeInsets(UIEdgeInsetsMake(0, (kLeastPadding + kIconGap) / 2, 0, 0));
    m_addButton = makeButton(kAddTag, "btn_add", "button_addfile_normal.png");
    m_clearButton = makeButton(kClearTag, "btn_clear", "button_clear_history_normal.png");
    m_castButton = makeButton(kCastTag, "frm_filecast_casts", "button_submit_normal.png");
    m_stopButton = makeButton(kStopTag, "btn_stop", "button_stop_normal.png");
    auto topLine = fnd::make<BaseView>();
    topLine->initWithFrame(CGRectZero);
    topLine->setBackgroundColor(grey(0.7451));
    auto vLine = fnd::make<BaseView>();
    vLine->initWithFrame(CGRectZero);
    vLine->setBackgroundColor(UIColor::grayColor());
    for (UIView* v : {static_cast<UIView*>(topLine.get()), static_cast<UIView*>(vLine.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_bottomView->addSubview(v);
    }
    const uik::ViewsDictionary views{{"sort", m_sortButton.get()},   {"add", m_addButton.get()},
                                     {"clear", m_clearButton.get()}, {"cast", m_castButton.get()},
                                     {"stop", m_stopButton.get()},   {"topLine", topLine.get()},
                                     {"vLine", vLine.get()}};
    // Icon, gap and title side by side on one line; the sort button holds the wider of its
    // titles.
    auto content = [](UIButton* b, std::initializer_list<std::string> titles) {
        CGFloat title = 0;
        for (const std::string& text : titles)
            title = std::max(title,
                             StringSize::sizeForStringWithFontFontSize(
                                 text, UIFont::systemFontOfSize(buttonFontSize()), buttonFontSize())
                                 .width);
        auto icon = b->imageForState(UIControlStateNormal);
        return title + (icon ? icon->size().width + kIconGap : 0);
    };
    const CGFloat sortContent =
        content(m_sortButton.get(), {filelist::sortButtonTitle(filelist::kSortByName),
                                     filelist::sortButtonTitle(filelist::kSortByTime)});
    const std::pair<UIButton*, CGFloat> others[] = {
        {m_addButton.get(), content(m_addButton.get(), {oc::localizedText("btn_add")})},
        {m_clearButton.get(), content(m_clearButton.get(), {oc::localizedText("btn_clear")})},
        {m_castButton.get(),
         content(m_castButton.get(), {oc::localizedText("frm_filecast_casts")})},
        {m_stopButton.get(), content(m_stopButton.get(), {oc::localizedText("btn_stop")})}};
    auto width = [&](UIView* v, NSLayoutRelation relation, UIView* to, CGFloat constant,
                     UILayoutPriority priority) {
        auto c = NSLayoutConstraint::
            constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                v, NSLayoutAttributeWidth, relation, to,
                to ? NSLayoutAttributeWidth : NSLayoutAttributeNotAnAttribute, 1, constant);
        c->setPriority(priority);
        m_bottomView->addConstraint(c.get());
    };
    // The padding is the sort button's: the full one where the page has room, less where not.
    width(m_sortButton.get(), NSLayoutRelationEqual, nullptr, sortContent + kButtonPadding,
          UILayoutPriorityDefaultHigh);
    width(m_sortButton.get(), NSLayoutRelationGreaterThanOrEqual, nullptr,
          sortContent + kLeastPadding, UILayoutPriorityRequired);
    for (const auto& [b, w] : others)
        width(b, NSLayoutRelationEqual, m_sortButton.get(), w - sortContent,
              UILayoutPriorityRequired);
    const std::string edge = std::to_string(edgeGap()), gap = std::to_string(smallGap());
    const std::string wide = std::to_string(isPad() ? 20 : smallGap());
    const std::string sortInset = std::to_string(isPad() ? 20 : 10);
    std::vector<std::string> formats = {"H:|-0-[topLine]-0-|",
                                        "V:|-0-[topLine(==1)]",
                                        "H:|-" + sortInset + "-[sort]-(>=" + wide + ")-[add]",
                                        "H:[cast]-" + wide + "-[stop]-" + edge + "-|",
                                        "H:[clear]-" + gap + "-[vLine(==1)]-" + gap + "-[cast]",
                                        "H:[add]-" + wide + "-[clear]",
                                        "V:[vLine(==30)]"};
    for (const char* b : {"sort", "add", "clear", "cast", "stop"})
        formats.push_back(std::string("V:|-4-[") + b + "]-4-|");
    for (const auto& f : formats) m_bottomView->addConstraints(visualFormat(f, views));
    centreVertically(m_bottomView.get(), vLine.get());
}

UIButton* FileSendView::button(ButtonTag tag) const {
    switch (tag) {
        case kSortTag:
            return m_sortButton.get();
        case kAddTag:
            return m_addButton.get();
        case kClearTag:
            return m_clearButton.get();
        case kCastTag:
            return m_castButton.get();
        case kStopTag:
            return m_stopButton.get();
    }
    return nullptr;
}

void FileSendView::buttonClicked(NSObject* sender) {
    if (sender == m_sortButton.get()) {
        showSortChoice();
    } else if (sender == m_addButton.get()) {
        fileBrowserShow(true);
    } else if (sender == m_clearButton.get()) {
        showClearConfirmation();
    } else if (sender == m_castButton.get()) {
        startCast();
    } else if (sender == m_stopButton.get()) {
        stopCast();
    }
}

void FileSendView::showSortChoice() {
    m_sortPopup = filelist::showSortChoice(oc::localizedText("frm_option_file_distribution"),
                                           m_nCurSort, this);
}

void FileSendView::singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView* popup,
                                                           NSInteger index) {
    fnd::Ref<SingleChoicePopupView> keep(popup);
    popup->dismiss();
    if (index != kSortByName && index != kSortByTime) return;
    m_nCurSort = static_cast<uint64_t>(index);
    setSortButtonTitle();
    sortItem();
}

void FileSendView::setSortButtonTitle() {
    filelist::setSortButtonTitle(m_sortButton.get(), m_nCurSort);
}

void FileSendView::showClearConfirmation() {
    m_bIsClearAll = true;
    auto alert = fnd::make<BaseAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        oc::localizedText("frm_filecast_confirm_clear_castted_history_title"),
        oc::localizedText("frm_filecast_confirm_clear_castted_history_text"), this,
        oc::localizedText("btn_cancel"), {oc::localizedText("btn_clearall")});
    alert->show();
}

void FileSendView::onItemDelete(FileSendViewItem* item) {
    m_bIsClearAll = false;
    filelist::confirmDelete(item, this);
}

bool FileSendView::castRunning() const {
    auto classroom = m_classroom.lock();
    return classroom && classroom->isFileSendRunning();
}

std::vector<SubmitItem> FileSendView::readyItems() const {
    std::vector<SubmitItem> submit;
    for (const auto& item : m_arrListItems) {
        if (stateOf(*item) != kFileCastReady) continue;
        if (auto s = submitItemOf(*item)) submit.push_back(std::move(*s));
    }
    return submit;
}

void FileSendView::startCast() {
    auto classroom = m_classroom.lock();
    if (!classroom) return;
    classroom->startSubmit(readyItems());
    updateBtnState();
}

void FileSendView::stopCast() {
    if (auto classroom = m_classroom.lock()) classroom->stopSubmit();
    updateBtnState();
}

void FileSendView::fileBrowserShow(bool show) {
    if (show) {
        if (!m_fileBrowser) {
            m_fileBrowser = fnd::make<FileBrowserView>();
            m_fileBrowser->initWithFrame(bounds());
            m_fileBrowser->setDelegate(this);
            m_fileBrowser->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                               UIViewAutoresizingFlexibleHeight);
        }
        m_fileBrowser->setFrame(bounds());
        addSubview(m_fileBrowser.get());
        if (auto classroom = m_classroom.lock())
            m_fileBrowser->setDocuments(classroom->teacherDocuments());
        m_fileBrowser->resetUI();
        removeConstraints(m_fileSendViewConstraints);
        m_scrollView->removeFromSuperview();
        m_bottomView->removeFromSuperview();
        return;
    }
    if (m_fileBrowser) m_fileBrowser->removeFromSuperview();
    if (m_scrollView->superview() == this) return;
    addSubview(m_scrollView.get());
    addSubview(m_bottomView.get());
    addConstraints(m_fileSendViewConstraints);
    m_scrollView->loadView();
}

uint64_t FileSendView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return m_arrListItems.size();
}

double FileSendView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) {
    return grid->frame().size.width;
}

fnd::Ref<UIExtView> FileSendView::extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                               uint64_t) {
    if (row >= m_arrListItems.size()) return nullptr;
    fnd::Ref<UIExtView> reused = grid->dequeueReusableCellWithIdentifier(kCellIdentifier);
    fnd::Ref<FileSendViewCell> cell(dynamic_cast<FileSendViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<FileSendViewCell>();
        cell->initWithReuseIdentifier(kCellIdentifier);
    }
    cell->setItem(m_arrListItems[row]);
    cell->setDelegate(this);
    return cell;
}
