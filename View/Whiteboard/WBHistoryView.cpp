#include "View/Whiteboard/WBHistoryView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Library/LibOcCustom/StringSize.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/HistoryGalleryCells.h"
#include "View/Whiteboard/HistoryGroups.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr CGFloat kGalleryBarGrey = 247 / 255.0;
constexpr CGFloat kGalleryTitleFont = 22;
constexpr CGFloat kGalleryButtonFont = 16;
constexpr CGFloat kGalleryInset = 4;
constexpr uint64_t kGalleryGridSpacing = 5;
constexpr int kGallerySeparator = 0;

struct GalleryBarItem {
    int tag;
    const char* image;
    const char* titleKey;
};

// In bar order; a zero tag is a separator.
constexpr GalleryBarItem kGalleryBarItems[] = {
    {WBHistoryView::kBack, "wb_btn_back.png", "whiteboard_back"},
    {kGallerySeparator, nullptr, nullptr},
    {WBHistoryView::kApply, "wb_btn_apply.png", "whiteboard_apply"},
    {WBHistoryView::kClear, "wb_erase_clear.png", "btn_clear"},
    {kGallerySeparator, nullptr, nullptr},
    {WBHistoryView::kExport, "wb_export.png", "whiteboard_export"},
};

fnd::Ref<UIView> GalleryBar() {
    auto bar = fnd::make<UIView>();
    bar->initWithFrame(CGRectZero);
    bar->setBackgroundColor(UIColor::colorWithWhiteAlpha(kGalleryBarGrey, 1));
    return bar;
}

}  // namespace

WBHistoryView::~WBHistoryView() {
    for (const auto& [key, item] : pCanvasDic)
        item->removeObserverForKeyPath(this, canvasItem::kCheckedKey);
}

WBHistoryView* WBHistoryView::initWithFrameFolder(CGRect frame, std::string folder) {
    initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    initTitleViewwithFrame(frame);
    initBotViewWithFrame(frame);
    initContentViewWithFrame(frame);
    nScrollViewColumnNum = columnCountForWidth(frame.size.width);
    historyHelp = fnd::make<WBHistoryHelper>();
    historyHelp->setHistoryHelpDelegate(fnd::WeakProtocol<WBHistoryHelpDelegate>(this));
    historyHelp->initWithFolder(std::move(folder));
    auto swipe = fnd::make<UISwipeGestureRecognizer>();
    swipe->initWithTargetAction(this, &WBHistoryView::swipView);
    swipe->setDirection(UISwipeGestureRecognizerDirectionRight);
    addGestureRecognizer(swipe.get());
    return this;
}

void WBHistoryView::initTitleViewwithFrame(CGRect) {
    historyTitleView = GalleryBar();
    auto titleLable = fnd::make<UILabel>();
    titleLable->initWithFrame(CGRectZero);
    titleLable->setText(NSLocalizedString("whiteboard_gallery"));
    titleLable->setFont(UIFont::systemFontOfSize(kGalleryTitleFont));
    titleLable->setTranslatesAutoresizingMaskIntoConstraints(false);
    fnd::Ref<UIView> seperateLine = wbgallery::SeparatorLine();
    historyTitleView->addSubview(titleLable.get());
    historyTitleView->addSubview(seperateLine.get());
    const auto views = UIK_VIEWS(titleLable, seperateLine);
    for (const char* format : {"H:|-20-[titleLable]-20-|", "H:|-0-[seperateLine]-0-|",
                               "V:|-8-[titleLable]-8-[seperateLine(==1)]-0-|"})
        historyTitleView->addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {},
                                                                               views));
    addSubview(historyTitleView.get());
}

CGSize WBHistoryView::setCustomButton(UIButton* button, const std::string& image,
                                      const std::string& titleKey) {
    wbstyle::setStretchedBackgrounds(button, wbstyle::kPlainButton, true);
    const std::string title = NSLocalizedString(titleKey);
    const fnd::Ref<UIFont> font = UIFont::systemFontOfSize(kGalleryButtonFont);
    const CGSize text = StringSize::sizeForStringWithFontFontSize(title, font, kGalleryButtonFont);
    const fnd::Ref<UIImage> picture = UIImage::imageNamed(image);
    const CGSize icon = picture ? picture->size() : CGSizeZero;
    button->setImageForState(picture, UIControlStateNormal);
    button->setTitleForState(title, UIControlStateNormal);
    button->titleLabel()->setFont(font);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
    if (auto* placed = dynamic_cast<WBIconTitleButton*>(button)) placed->setMeasuredTitleSize(text);
    const CGFloat height = std::trunc(std::max(text.height, icon.height)) + 2 * kGalleryInset;
    centreContent(button, height);
    button->addTargetActionForControlEvents(this, &WBHistoryView::toolBarButtonClicked,
                                            UIControlEventTouchUpInside);
    return CGSizeMake(std::trunc(text.width + icon.width + 3 * kGalleryInset), height);
}

// The image and the title 4 points in from the left, each centred in the button's height (the
// tallest image then sits 4 points from the top).
void WBHistoryView::centreContent(UIButton* button, CGFloat height) {
    const auto* placed = dynamic_cast<WBIconTitleButton*>(button);
    const CGFloat text = placed ? placed->measuredTitleSize().height : 0;
    UIImage* picture = button->imageForState(UIControlStateNormal);
    const CGFloat icon = picture ? picture->size().height : 0;
    button->setImageEdgeInsets(
        UIEdgeInsetsMake(std::trunc((height - icon) / 2), kGalleryInset, 0, 0));
    button->setTitleEdgeInsets(
        UIEdgeInsetsMake(std::trunc((height - text) / 2), kGalleryInset, 0, 0));
}

void WBHistoryView::initBotViewWithFrame(CGRect frame) {
    historyBotView = GalleryBar();
    std::vector<std::pair<fnd::Ref<UIView>, CGSize>> row;
    CGFloat buttonHeight = 0;
    for (const GalleryBarItem& item : kGalleryBarItems) {
        if (item.tag == kGallerySeparator) {
            fnd::Ref<UIView> line = wbgallery::SeparatorLine();
            line->setTranslatesAutoresizingMaskIntoConstraints(true);
            row.emplace_back(line, CGSizeMake(1, 0));
            continue;
        }
        auto button = fnd::make<WBIconTitleButton>();
        button->initWithFrame(CGRectZero);
        button->setTag(item.tag);
        const CGSize size = setCustomButton(button.get(), item.image, item.titleKey);
        buttonHeight = std::max(buttonHeight, size.height);
        m_buttons.push_back(button);
        row.emplace_back(button, size);
    }
    // One height for the row, so every button and separator sits 4 points from the bar's top
    // and bottom.
    for (const auto& b : m_buttons) centreContent(b.get(), buttonHeight);
    CGFloat x = kGalleryInset;
    for (auto& [view, size] : row) {
        view->setFrame(CGRectMake(x, kGalleryInset, size.width, buttonHeight));
        historyBotView->addSubview(view.get());
        x += size.width + kGalleryInset;
    }
    mnBotHeight = buttonHeight + 2 * kGalleryInset;
    for (int tag : {kApply, kClear, kExport}) buttonWithTag(tag)->setEnabled(false);
    historyBotView->setFrame(
        CGRectMake(0, frame.size.height - mnBotHeight, frame.size.width, mnBotHeight));
    addSubview(historyBotView.get());
}

void WBHistoryView::initContentViewWithFrame(CGRect) {
    historyScrollView = fnd::make<UIExtScrollView>();
    historyScrollView->initWithFrame(CGRectZero);
    historyScrollView->setScrollType(0);
    historyScrollView->setBackgroundColor(UIColor::whiteColor());
    historyScrollView->setDistanceToBounds(kGalleryGridSpacing);
    historyScrollView->setSeparator(kGalleryGridSpacing);
    historyScrollView->setRowspace(kGalleryGridSpacing);
    historyScrollView->setViewDataSource(this);
    historyScrollView->setViewDelegate(this);
    addSubview(historyScrollView.get());
}

void WBHistoryView::layoutSubviews() {
    BaseView::layoutSubviews();
    const CGSize size = bounds().size;
    historyTitleView->setFrame(CGRectMake(0, 0, size.width, mnTitleHeight));
    historyBotView->setFrame(CGRectMake(0, size.height - mnBotHeight, size.width, mnBotHeight));
    historyScrollView->setFrame(
        CGRectMake(0, mnTitleHeight, size.width,
                   std::max<CGFloat>(0, size.height - mnTitleHeight - mnBotHeight)));
}

int WBHistoryView::columnCountForWidth(CGFloat width) {
    const CGFloat cell = canvasThumbnailView::sizeWithThumnbSize(kThumbSize).width;
    int n = 1;
    while ((n + 1) * cell + kGalleryGridSpacing * n + 2 * kGalleryGridSpacing <= width) ++n;
    return n;
}

UIButton* WBHistoryView::buttonWithTag(int tag) const {
    for (const auto& b : m_buttons)
        if (b->tag() == tag) return b.get();
    return nullptr;
}

// The page store's delegate.

canvasGroupInfo* WBHistoryView::groupWithNo(int groupNo) const {
    for (const auto& g : m_arrayGroupInfo)
        if (g->groupNo == groupNo) return g.get();
    return nullptr;
}

int WBHistoryView::addGroupWithName(const std::string& name) {
    for (const auto& g : m_arrayGroupInfo)
        if (g->groupName == name) return g->groupNo;
    auto group = fnd::make<canvasGroupInfo>();
    group->groupNo = static_cast<int>(m_arrayGroupInfo.size());
    group->groupName = name;
    group->setColoumnCount(nScrollViewColumnNum);
    // Today's pages lead, whenever their group appears.
    if (name == NSLocalizedString(wbhistory::kToday))
        m_arrayGroupInfo.insert(m_arrayGroupInfo.begin(), group);
    else
        m_arrayGroupInfo.push_back(group);
    return group->groupNo;
}

void WBHistoryView::addCanvasItemWithThumbnailGroupNoItemRecordPos(UIImage* thumbnail, int group,
                                                                   int record, int pos) {
    canvasGroupInfo* into = groupWithNo(group);
    if (!into) return;
    auto item = fnd::make<canvasItem>();
    item->thumbnail = fnd::Ref<UIImage>(thumbnail);
    item->recordId = record;
    if (pos < 0)
        into->addItem(item);
    else
        into->addItemAtPos(item, static_cast<size_t>(pos));
    item->addObserverForKeyPathOptionsContext(this, canvasItem::kCheckedKey,
                                              NSKeyValueObservingOptionNew, nullptr);
    pCanvasDic[std::to_string(record)] = item;
    historyScrollView->loadView();
}

void WBHistoryView::modifyCanvasItemWithRecordThumbnail(int record, UIImage* thumbnail) {
    canvasItem* item = itemWithRecord(record);
    if (!item) return;
    item->thumbnail = fnd::Ref<UIImage>(thumbnail);
    historyScrollView->loadView();
}

void WBHistoryView::removeItemWidthRecord(int record) {
    canvasItem* item = itemWithRecord(record);
    if (!item) return;
    for (const auto& g : m_arrayGroupInfo) {
        if (g->itemIsInGroup(item)) {
            g->removeItemWithRecord(record);
            return;
        }
    }
}

canvasItem* WBHistoryView::itemWithRecord(int record) const {
    const auto found = pCanvasDic.find(std::to_string(record));
    return found == pCanvasDic.end() ? nullptr : found->second.get();
}

// The grid.

std::pair<canvasGroupInfo*, size_t> WBHistoryView::groupOfRow(uint64_t row) const {
    for (const auto& g : m_arrayGroupInfo) {
        if (row < g->rowCount()) return {g.get(), static_cast<size_t>(row)};
        row -= g->rowCount();
    }
    return {nullptr, 0};
}

uint64_t WBHistoryView::numberOfColumnsInExtScrollView(UIExtScrollView*) {
    return static_cast<uint64_t>(nScrollViewColumnNum);
}

uint64_t WBHistoryView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    uint64_t rows = 0;
    for (const auto& g : m_arrayGroupInfo) rows += g->rowCount();
    return rows;
}

double WBHistoryView::extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) {
    return m_thumbSize.width;
}

double WBHistoryView::extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t row) {
    return groupOfRow(row).second == 0 ? groupHeadView::groupHeight() : m_thumbSize.height;
}

fnd::Ref<UIExtView> WBHistoryView::extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                                uint64_t column) {
    const auto [group, local] = groupOfRow(row);
    if (!group) return nullptr;
    if (local == 0) {
        if (column != 0) return nullptr;
        fnd::Ref<groupHeadView> head(dynamic_cast<groupHeadView*>(
            grid->dequeueReusableCellWithIdentifier(groupHeadView::kReuseIdentifier).get()));
        if (!head) {
            head = fnd::make<groupHeadView>();
            head->initWithFrame(CGRectZero);
        }
        head->setGroupName(group->groupName);
        return head;
    }
    const size_t index = (local - 1) * static_cast<size_t>(nScrollViewColumnNum) + column;
    canvasItem* item = group->getItemAtIndex(index);
    if (!item) return nullptr;
    fnd::Ref<canvasThumbnailView> cell(dynamic_cast<canvasThumbnailView*>(
        grid->dequeueReusableCellWithIdentifier(canvasThumbnailView::kReuseIdentifier).get()));
    if (!cell) {
        cell = fnd::make<canvasThumbnailView>();
        cell->initWithFrame(CGRectZero);
    }
    cell->setCanvasItem(item);
    return cell;
}

// Ticks and buttons.

void WBHistoryView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                NSObject*, const NSKeyValueChange&,
                                                                void*) {
    if (keyPath != canvasItem::kCheckedKey) return;
    rebuildSelection();
    updateButtonstate();
}

void WBHistoryView::rebuildSelection() {
    m_arraySelectedItems.clear();
    for (const auto& [key, item] : pCanvasDic)
        if (item->checked()) m_arraySelectedItems.push_back(item);
}

void WBHistoryView::updateButtonstate() {
    const size_t ticked = m_arraySelectedItems.size();
    buttonWithTag(kApply)->setEnabled(ticked == 1);
    buttonWithTag(kClear)->setEnabled(ticked >= 1);
    buttonWithTag(kExport)->setEnabled(ticked >= 1);
}

void WBHistoryView::toolBarButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    fnd::Ref<WBHistoryView> keep(this);
    switch (button->tag()) {
        case kBack:
            setHidden(true);
            break;
        case kApply:
            applyTicked();
            break;
        case kClear:
            deleteTicked();
            break;
        case kExport:
            exportTicked();
            break;
        default:
            break;
    }
}

std::vector<int> WBHistoryView::tickedRecordsInGalleryOrder() const {
    std::vector<int> records;
    for (const auto& group : m_arrayGroupInfo)
        for (const auto& item : group->arrayItems)
            if (item && item->checked()) records.push_back(item->recordId);
    return records;
}

void WBHistoryView::exportTicked() {
    const std::vector<int> records = tickedRecordsInGalleryOrder();
    fnd::Weak<WBHistoryHelper> store(historyHelp.get());
    m_pictureExport->open(records.size(), [store, records](size_t i) -> std::optional<CANVAS_INFO> {
        auto kept = store.lock();
        if (!kept || i >= records.size()) return std::nullopt;
        return kept->getCanvasInfoWithRecord(records[i]);
    });
}

void WBHistoryView::applyTicked() {
    if (m_arraySelectedItems.size() != 1) return;
    const int record = m_arraySelectedItems.front()->recordId;
    const std::optional<CANVAS_INFO> page = historyHelp->getCanvasInfoWithRecord(record);
    WBHistoryViewDelegate* d = m_delegate.get();
    if (!page || !d) return;
    d->applyCanvasWithRecordCanvas(record, *page);
    setHidden(true);
}

void WBHistoryView::deleteTicked() {
    const std::vector<fnd::Ref<canvasItem>> ticked = m_arraySelectedItems;
    for (const auto& item : ticked) {
        removeItemWidthRecord(item->recordId);
        historyHelp->delCanvas(item->recordId);
        pCanvasDic.erase(std::to_string(item->recordId));
    }
    for (const auto& item : ticked) {
        item->setChecked(false);
        item->removeObserverForKeyPath(this, canvasItem::kCheckedKey);
    }
    historyScrollView->loadView();
}

void WBHistoryView::swipView(UIGestureRecognizer* recogniser) {
    auto* swipe = dynamic_cast<UISwipeGestureRecognizer*>(recogniser);
    if (!swipe || swipe->state() != UIGestureRecognizerStateEnded) return;
    const CGRect shown = frame();
    fnd::Weak<WBHistoryView> weak(this);
    UIView::animateWithDurationAnimationsCompletion(
        kSlideSeconds,
        [weak, shown] {
            if (auto self = weak.lock()) self->setFrame(CGRectOffset(shown, shown.size.width, 0));
        },
        [weak, shown](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->setHidden(true);
            // Back in place for the next time the frame shows the gallery.
            self->setFrame(shown);
        });
}
