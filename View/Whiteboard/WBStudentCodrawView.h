// WBStudentCodrawView: the student picker: a vertically scrolling grid of student cells over
// a list of entries that its owner may share with other views and change in place. In the
// co-draw dialog its cells show tick boxes; on the individual drawing and review pages a tap
// on a cell opens that student through the click delegate. Main thread only.
#pragma once

#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Whiteboard/StuCodrawThumbView.h"

class WBStudentCodrawView : public UIView,
                            public UIExtScrollViewDataSource,
                            public UIExtScrollViewDelegate {
public:
    // The grid's margin to the edges and its gaps between columns and rows.
    static constexpr uint64_t kSpacing = 5;

    UIView* initWithFrame(CGRect frame) override;

    // A new entry for the member; the grid shows it after updateScrollview.
    void addStudent(MemberInfo* member);
    // Removes the first entry holding that very member object.
    void removeStudent(const MemberInfo* member);
    void updateScrollview();
    // To the first entry whose member has that address; dropped when none has.
    void setThumbnailImageWidthStu(fnd::Ref<UIImage> image, uint32_t address);
    // For the cells made from now on.
    void showThumbnailCheckButton(bool show) { bShowCheckButton = show; }
    void setArrayCodrawStus(SharedCodrawStudents students);
    const SharedCodrawStudents& getArrayCodrawStus() const { return m_arrayCodrawStudent; }
    void setMstuThumbnailClickDelegate(fnd::WeakProtocol<stuCodrawClickDelegate> d) {
        mstuThumbnailClickDelegate = d;
    }
    stuCodrawClickDelegate* getMstuThumbnailClickDelegate() const {
        return mstuThumbnailClickDelegate.get();
    }

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView* grid) override;
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView* grid) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;

    UIExtScrollView* grid() const { return m_scrollView.get(); }
    uint64_t columnCount() const { return nColumnNum; }

private:
    CGSize cellSize() const { return stuCodrawThumbView::sizeWithThumnbSize(m_thumbSize); }

    fnd::Ref<UIExtScrollView> m_scrollView;
    SharedCodrawStudents m_arrayCodrawStudent = std::make_shared<CodrawStudents>();
    uint64_t nColumnNum = 0;
    CGSize m_thumbSize{80, 60};
    bool bShowCheckButton = true;
    fnd::WeakProtocol<stuCodrawClickDelegate> mstuThumbnailClickDelegate;
};
