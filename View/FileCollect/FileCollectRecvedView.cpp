// The received-files panel's frame: layout, the bar (sort, permission, clear), the sort choice
// and the list's cells. Loading, opening and deleting rows live in FileCollectRecvedRows.cpp.
#include "View/FileCollect/FileCollectRecvedView.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/FileCollect/FileCollectPanelHost.h"
#include "View/FileCollect/PanelListLayout.h"
#include "View/FileSend/FileListChoices.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr CGFloat kFontSize = 20, kEdge = 20, kGap = 10;
}  // namespace

FileCollectRecvedView* FileCollectRecvedView::initWithFrameClassroom(CGRect frame,
                                                                     Classroom* classroom) {
    BaseImageView::initWithFrame(frame);
    m_classroom = fnd::Weak<Classroom>(classroom);
    if (classroom) m_documents = classroom->documentsPath();
    setUserInteractionEnabled(true);
    setImage(thumb::stretchable("message_bg.png", 10));
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setRowspace(2);
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    addSubview(m_scrollView.get());
    fnd::Weak<FileCollectRecvedView> weak(this);
    m_refresh = uik::RefreshControl::addHeaderWithAction(m_scrollView.get(), [weak] {
        if (auto self = weak.lock()) self->headerAction();
    });
    m_refresh->addFooterWithAction([weak] {
        if (auto self = weak.lock()) self->footerAction();
    });
    m_noRecvdFileLabel = fnd::make<BaseLabel>();
    m_noRecvdFileLabel->initWithFrame(CGRectZero);
    m_noRecvdFileLabel->setTextAlignment(NSTextAlignmentCenter);
    m_noRecvdFileLabel->setTextColor(UIColor::grayColor());
    m_noRecvdFileLabel->setText(oc::localizedText("frm_filereceive_status_no_file_submitted"));
    m_noRecvdFileLabel->setHidden(true);
    addSubview(m_noRecvdFileLabel.get());
    createBottomView();
    addSubview(m_bottomView.get());
    updateClearBtn();
    return this;
}

FileCollectRecvedView::~FileCollectRecvedView() {
    if (m_waitingView) m_waitingView->dismiss();
    if (m_sortPopup) m_sortPopup->dismiss();
}

void FileCollectRecvedView::createBottomView() {
    m_bottomView = thumb::makeBar();
    auto add = [&](const char* title, const char* image, NSInteger tag) {
        auto button = thumb::makeBarButton(oc::localizedText(title), image, kFontSize, tag);
        button->addTargetActionForControlEvents(this, &FileCollectRecvedView::buttonClicked,
                                                UIControlEventTouchUpInside);
        m_bottomView->addSubview(button.get());
        return button;
    };
    m_sortButton = add("frm_filecast_sort_by_time", "dropdown_style1.png", kSortByTime);
    filelist::setSortButtonTitle(m_sortButton.get(), kSortByTime);
    m_enableButton = add("frm_filereceive_enable", "file_collect_enable.png", kEnable);
    m_disableButton = add("frm_filereceive_disable", "file_collect_disable.png", kDisable);
    for (BaseButton* b : {m_enableButton.get(), m_disableButton.get()}) {
        b->setBackgroundImageForState(thumb::stretchable("button_style1_checked.png", 12),
                                      UIControlStateSelected);
        b->setBackgroundImageForState(thumb::stretchable("button_style1_disabled.png", 12),
                                      UIControlStateDisabled);
    }
    m_clearButton = add("btn_clear", "button_clear_history_normal.png", kClear);
    m_clearButton->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    m_separator = fnd::make<BaseView>();
    m_separator->initWithFrame(CGRectZero);
    m_separator->setBackgroundColor(UIColor::grayColor());
    m_bottomView->addSubview(m_separator.get());
}

// The list inset by 5 above the bar; in the bar: sort, a line, allow, forbid, and clear.
void FileCollectRecvedView::layoutSubviews() {
    BaseImageView::layoutSubviews();
    const CGSize size = bounds().size;
    const CGRect list = filecollect::placeListAboveBar(m_scrollView.get(), size, kBarHeight);
    m_noRecvdFileLabel->setFrame(
        {{0, list.origin.y + list.size.height / 2 - 20}, {size.width, 40}});
    m_bottomView->setFrame({{0, size.height - kBarHeight}, {size.width, kBarHeight}});
    const CGFloat h = kBarHeight - 8;
    // Titles are measured with the picture beside them, as the other bars do; the sort button
    // holds the wider of its titles, so the bar stays put when the other is chosen.
    const UIImage* sortImage = m_sortButton->imageForState(UIControlStateNormal);
    const CGFloat sortWidth = std::max(
        thumb::barButtonWidthFor(filelist::sortButtonTitle(kSortByName), sortImage, kFontSize),
        thumb::barButtonWidthFor(filelist::sortButtonTitle(kSortByTime), sortImage, kFontSize));
    m_sortButton->setFrame({{kEdge, 4}, {sortWidth, h}});
    CGFloat x = kEdge + sortWidth + kGap;
    m_separator->setFrame({{x, (kBarHeight - 30) / 2}, {1, 30}});
    x += 1 + kGap;
    const CGFloat enableWidth = thumb::barButtonWidth(m_enableButton.get(), kFontSize);
    m_enableButton->setFrame({{x, 4}, {enableWidth, h}});
    x += enableWidth + kGap;
    m_disableButton->setFrame(
        {{x, 4}, {thumb::barButtonWidth(m_disableButton.get(), kFontSize), h}});
    const CGFloat clearWidth = thumb::barButtonWidth(m_clearButton.get(), kFontSize);
    m_clearButton->setFrame({{size.width - kEdge - clearWidth, 4}, {clearWidth, h}});
}

UIButton* FileCollectRecvedView::button(ButtonTag tag) const {
    switch (tag) {
        case kSortByName:
        case kSortByTime:
            return m_sortButton.get();
        case kEnable:
            return m_enableButton.get();
        case kDisable:
            return m_disableButton.get();
        case kClear:
            return m_clearButton.get();
    }
    return nullptr;
}

void FileCollectRecvedView::buttonClicked(NSObject* sender) {
    // The list page that shows the panel, above the holder with its Back.
    FileCollectPanelHost* host = nullptr;
    for (UIView* v = superview(); v && !host; v = v->superview())
        host = dynamic_cast<FileCollectPanelHost*>(v);
    if (sender == m_sortButton.get()) {
        showSortChoice();
    } else if (sender == m_enableButton.get() || sender == m_disableButton.get()) {
        const bool enable = sender == m_enableButton.get();
        if (host && m_member) host->changeMemberFileCollectPolicy(m_member.get(), enable);
        m_enableButton->setSelected(enable);
        m_disableButton->setSelected(!enable);
    } else if (sender == m_clearButton.get()) {
        m_bIsClearAll = true;
        auto alert = fnd::make<BaseAlertView>();
        alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
            oc::localizedText("frm_filereceive_dlg_confirm_clear_history_title"),
            oc::localizedText("frm_filereceive_dlg_confirm_clear_history_text"), this,
            oc::localizedText("btn_cancel"), {oc::localizedText("btn_clearall")});
        alert->show();
    }
}

void FileCollectRecvedView::showSortChoice() {
    m_sortPopup =
        filelist::showSortChoice(oc::localizedText("frm_function_filecollect"), m_nCurSort, this);
}

void FileCollectRecvedView::singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView* popup,
                                                                    NSInteger index) {
    fnd::Ref<SingleChoicePopupView> keep(popup);
    popup->dismiss();
    if (index != kSortByName && index != kSortByTime) return;
    applySortChoice(static_cast<uint64_t>(index));
}

void FileCollectRecvedView::applySortChoice(uint64_t sort) {
    m_nCurSort = sort;
    filelist::setSortButtonTitle(m_sortButton.get(), sort);
    setNeedsLayout();
    sortItem();
}

fnd::Ref<UIExtView> FileCollectRecvedView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                        uint64_t row, uint64_t) {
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

void FileCollectRecvedView::updateClearBtn() {
    m_noRecvdFileLabel->setHidden(!m_arrListItems.empty());
    m_clearButton->setEnabled(!m_arrListItems.empty());
}

void FileCollectRecvedView::setFooterHidden(bool hidden) {
    m_bFooterHidden = hidden;
    m_refresh->setFooterHidden(hidden);
}
