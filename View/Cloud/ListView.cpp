#include "View/Cloud/ListView.h"

#include <algorithm>

#include "Library/LibComm/Log.h"

namespace {

constexpr unsigned kGridLogModule = 9;  // the cloud-box client

std::string siteText(const OptText& text) { return text.value_or(""); }

}  // namespace

ListView* ListView::init() {
    initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::whiteColor());
    m_cellArr.reserve(kMaxCells);
    return this;
}

void ListView::setDataList(const std::vector<fnd::Ref<ListData>>& list) {
    const size_t n = std::min(list.size(), kMaxCells);
    m_curPageCount = static_cast<int64_t>(n);
    const size_t made = m_cellArr.size();
    if (made == 0) {
        layoutCellViews(list);
    } else if (made == n) {
        refreshCellData(list);
    } else if (made < n) {
        for (const auto& cell : m_cellArr) cell->removeFromSuperview();
        m_cellArr.clear();
        layoutCellViews(list);
    } else {
        for (const auto& cell : m_cellArr) cell->setHidden(true);
        refreshCellData(list);
    }
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (ListViewProtocol* delegate = m_delegate.get()) delegate->cellSelectedTotalCount(0, 0);
}

void ListView::layoutCellViews(const std::vector<fnd::Ref<ListData>>& list) {
    const size_t n = std::min(list.size(), kMaxCells);
    for (size_t i = 0; i < n; ++i) {
        auto cell = fnd::make<ListCell>();
        cell->initWithFrame(cellFrame(i));
        cell->setTag(static_cast<NSInteger>(i));
        cell->setDelegate(this);
        cell->setWebsiteNameWebsiteUrl(siteText(list[i]->name), siteText(list[i]->url));
        addSubview(cell.get());
        m_cellArr.push_back(cell);
    }
}

void ListView::refreshCellData(const std::vector<fnd::Ref<ListData>>& list) {
    const size_t n = std::min({list.size(), m_cellArr.size(), kMaxCells});
    for (size_t i = 0; i < n; ++i) {
        ListCell* cell = m_cellArr[i].get();
        cell->setSelected(false);
        cell->setWebsiteNameWebsiteUrl(siteText(list[i]->name), siteText(list[i]->url));
        cell->setHidden(false);
    }
}

CGRect ListView::cellFrame(size_t position) const {
    const CGFloat left = (m_originSize.width - 2 * kCellWidth - m_hSpace) / 2;
    const CGFloat x = position % 2 == 0 ? left : left + kCellWidth + m_hSpace;
    const CGFloat y = m_marginTop + (m_vSpace + kCellHeight) * static_cast<CGFloat>(position / 2);
    return CGRectMake(x, y, kCellWidth, kCellHeight);
}

std::vector<int64_t> ListView::getSelectedIndexArr() const {
    std::vector<int64_t> positions;
    for (const auto& cell : m_cellArr)
        if (cell->bSelected() && !cell->isHidden()) positions.push_back(cell->tag());
    return positions;
}

void ListView::selectAll(bool selected) {
    for (const auto& cell : m_cellArr) cell->setSelected(selected);
}

void ListView::refreshAfterEditNewUrlNewName(const std::string& originUrl,
                                             const std::string& newUrl,
                                             const std::string& newName) {
    for (const auto& cell : m_cellArr) {
        if (cell->websiteUrlLbl()->text() != originUrl) continue;
        cell->websiteUrlLbl()->setText(newUrl);
        cell->websiteNameLbl()->setText(newName);
        return;
    }
}

void ListView::layoutSubviews() {
    const CGSize size = frame().size;
    if (size.width == m_originSize.width && size.height == m_originSize.height) return;
    m_originSize = size;
    ORV_LOG(3, kGridLogModule, "sel.frame %s", description().c_str());
    // Cells made before the grid had its width would otherwise stay where that width put them.
    for (size_t i = 0; i < m_cellArr.size(); ++i) m_cellArr[i]->setFrame(cellFrame(i));
}

void ListView::cellSelected(ListCell* cell) {
    const auto count = static_cast<int64_t>(getSelectedIndexArr().size());
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    ListViewProtocol* delegate = m_delegate.get();
    if (!delegate) return;
    delegate->cellSelectedTotalCount(cell->tag(), count);
    delegate->selectedAll(m_curPageCount > 0 && count == m_curPageCount);
}

void ListView::longPressed(ListCell* cell) {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (ListViewProtocol* delegate = m_delegate.get()) delegate->longPressedCell(cell->tag());
}
