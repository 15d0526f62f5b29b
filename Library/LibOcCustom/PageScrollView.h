// PageScrollView: a horizontally paged scroll view whose pages each hold a small grid of cells.
// Only the cells overlapping the visible span exist; the rest wait in pools per reuse
// identifier. Once the user has dragged, the delegate hears the page the strip rests on; a
// jump made by code is not reported. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/UIExtView.h"

class PageScrollView;

// Every operation optional; counts come as doubles and are truncated toward zero.
class PageScrollViewDataSource {
public:
    virtual ~PageScrollViewDataSource() = default;
    virtual std::optional<double> pageScrollViewNumOfPages(PageScrollView*) { return {}; }
    virtual std::optional<double> pageScrollViewWidthWithPageIndex(PageScrollView*, uint64_t) {
        return {};
    }
    virtual std::optional<double> pageScrollViewHightWithPageIndex(PageScrollView*, uint64_t) {
        return {};
    }
    virtual std::optional<double> pageScrollViewRowNummWithPageIndex(PageScrollView*, uint64_t) {
        return {};
    }
    virtual std::optional<double> pageScrollViewColumnNumWithPageIndexRowIndex(PageScrollView*,
                                                                               uint64_t, uint64_t) {
        return {};
    }
    // Null leaves the place empty. A data source that does not answer returns nothing either.
    virtual fnd::Ref<UIExtView> pageScrollViewExtViewWithPageIndexRowIndexColumnIndex(
        PageScrollView*, uint64_t, uint64_t, uint64_t) {
        return nullptr;
    }
};

class PageScrollViewDelegate {
public:
    virtual ~PageScrollViewDelegate() = default;
    virtual void pageScrollViewCurrentShowPage(PageScrollView*, uint64_t) {}
};

class PageScrollView : public UIScrollView, public UIScrollViewDelegate {
public:
    UIView* initWithFrame(CGRect frame) override;

    void loadView();
    void showWithPageIndex(uint64_t page);
    UIExtView* cellAtPageIndexRowIndexColumnIndex(uint64_t page, uint64_t row,
                                                  uint64_t column) const;
    fnd::Ref<UIExtView> dequeueReusableCellWithIdentifier(const std::string& identifier);

    template <class T>
    void setViewDataSource(T* d) {
        m_viewDataSource = fnd::WeakProtocol<PageScrollViewDataSource>(d);
    }
    template <class T>
    void setViewDelegate(T* d) {
        m_viewDelegate = fnd::WeakProtocol<PageScrollViewDelegate>(d);
    }
    uint64_t distanceToBounds() const { return m_distanceToBounds; }
    void setDistanceToBounds(uint64_t d) { m_distanceToBounds = d; }
    uint64_t columnspace() const { return m_columnspace; }
    void setColumnspace(uint64_t c) { m_columnspace = c; }
    uint64_t rowspace() const { return m_rowspace; }
    void setRowspace(uint64_t r) { m_rowspace = r; }

    // Read by tests.
    uint64_t numberOfPages() const { return m_numberOfPages; }
    uint64_t startIndex() const { return m_startIndex; }
    uint64_t endIndex() const { return m_endIndex; }
    size_t pagesOnScreen() const { return m_onScreenViewDic.size(); }
    size_t pooledCount(const std::string& identifier) const;

    void scrollViewWillBeginDragging(UIScrollView*) override;
    void layoutSubviews() override;

protected:
    virtual void initContentSize();
    virtual void calculateItemIndexRange();
    virtual void addSubviewsOnScreen();
    virtual void moveAllViewsOnScreen();

private:
    using PageCells = std::map<std::string, fnd::Ref<UIExtView>>;
    void toPool(const fnd::Ref<UIExtView>& cell);
    void fillPage(uint64_t page, float left, float right);

    fnd::WeakProtocol<PageScrollViewDataSource> m_viewDataSource;
    fnd::WeakProtocol<PageScrollViewDelegate> m_viewDelegate;
    uint64_t m_distanceToBounds = 0, m_columnspace = 0, m_rowspace = 0;
    std::map<uint64_t, PageCells> m_onScreenViewDic;
    std::map<std::string, std::vector<fnd::Ref<UIExtView>>> m_offScreenViewDic;
    uint64_t m_numberOfPages = 0, m_startIndex = 0, m_endIndex = 0;
    bool m_ReportStartIndex = false;
};
