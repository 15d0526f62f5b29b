// ListView: one page of a website list (at most 16 entries) as a fixed grid of two columns of
// ListCells, 435 × 44 each. A tap toggles a cell, a long press reports it; both go to the
// delegate, the website list manager, with the cell's position in the page. Cells are kept
// between pages: a page of the same size or a smaller one changes only texts, images and
// visibility; a larger one remakes them. Cells are placed from the size the last layout pass
// recorded, when made and when that size changes. Made with fnd::make, then init. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudModels.h"
#include "View/Cloud/ListCell.h"

class ListViewProtocol {
public:
    virtual void cellSelectedTotalCount(int64_t position, int64_t count) = 0;
    virtual void selectedAll(bool all) = 0;
    // Optional: the default does nothing.
    virtual void longPressedCell(int64_t) {}

protected:
    ~ListViewProtocol() = default;
};

class ListView : public UIView, public ListCellProtocol {
public:
    static constexpr size_t kMaxCells = 16;
    static constexpr CGFloat kCellWidth = 435;
    static constexpr CGFloat kCellHeight = 44;
    static constexpr CGFloat kMarginTop = 20;

    ListView* init();
    void setDataList(const std::vector<fnd::Ref<ListData>>& list);
    // The positions of the selected cells that are shown, in cell order.
    std::vector<int64_t> getSelectedIndexArr() const;
    // Every cell, hidden ones included.
    void selectAll(bool selected);
    // The first cell, hidden ones included, showing `originUrl` shows the new texts; the
    // labels keep their frames.
    void refreshAfterEditNewUrlNewName(const std::string& originUrl, const std::string& newUrl,
                                       const std::string& newName);

    void layoutSubviews() override;
    void cellSelected(ListCell* cell) override;
    void longPressed(ListCell* cell) override;

    CGFloat vSpace() const { return m_vSpace; }
    void setVSpace(CGFloat space) { m_vSpace = space; }
    CGFloat hSpace() const { return m_hSpace; }
    void setHSpace(CGFloat space) { m_hSpace = space; }
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<ListViewProtocol>(delegate);
    }
    const std::vector<fnd::Ref<ListCell>>& cellArr() const { return m_cellArr; }
    int64_t curPageCount() const { return m_curPageCount; }
    CGSize originSize() const { return m_originSize; }

private:
    void layoutCellViews(const std::vector<fnd::Ref<ListData>>& list);
    void refreshCellData(const std::vector<fnd::Ref<ListData>>& list);
    // From the recorded size; a cell's gaps are the ones of the moment it is placed.
    CGRect cellFrame(size_t position) const;

    CGFloat m_marginTop = kMarginTop;
    CGSize m_originSize{0, 0};
    int64_t m_curPageCount = 0;
    std::vector<fnd::Ref<ListCell>> m_cellArr;
    CGFloat m_vSpace = 20;
    CGFloat m_hSpace = 30;
    fnd::WeakProtocol<ListViewProtocol> m_delegate;
};
