// WBHistoryView: the gallery of stored whiteboard pages. A title bar, a grid of page
// thumbnails in age groups (each group a heading row, then rows of pages), and a bottom bar
// with back, apply, clear and export. It owns the page store and is its delegate, so the
// store's loading fills the grid; the teacher ticks pages, applies one to the canvas through
// the delegate, deletes the ticked ones, or saves them as pictures where the teacher chooses.
//
// Made by the drawing frame, which becomes its delegate and saves pages through the store.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "View/Whiteboard/HistoryGalleryItems.h"
#include "View/Whiteboard/PagePictureExport.h"
#include "View/Whiteboard/WBHistoryHelper.h"

class WBHistoryViewDelegate {
public:
    virtual ~WBHistoryViewDelegate() = default;
    virtual void applyCanvasWithRecordCanvas(int record, const CANVAS_INFO& canvas) = 0;
};

class WBHistoryView : public BaseView,
                      public WBHistoryHelpDelegate,
                      public UIExtScrollViewDataSource,
                      public UIExtScrollViewDelegate {
public:
    enum ButtonTag : int { kBack = 100, kApply = 101, kClear = 102, kExport = 104 };
    static constexpr CGFloat mnTitleHeight = 45;
    static constexpr CGSize kThumbSize{160, 120};
    static constexpr double kSlideSeconds = 0.5;

    ~WBHistoryView() override;
    // `folder`: the teacher's page folder, handed to the store.
    WBHistoryView* initWithFrameFolder(CGRect frame, std::string folder);

    WBHistoryHelper* getHistoryHelper() const { return historyHelp.get(); }
    WBHistoryViewDelegate* historyViewDelegate() const { return m_delegate.get(); }
    void setHistoryViewDelegate(fnd::WeakProtocol<WBHistoryViewDelegate> d) { m_delegate = d; }

    // The store's delegate.
    int addGroupWithName(const std::string& name) override;
    void addCanvasItemWithThumbnailGroupNoItemRecordPos(UIImage* thumbnail, int group, int record,
                                                        int pos) override;
    void modifyCanvasItemWithRecordThumbnail(int record, UIImage* thumbnail) override;
    void removeItemWidthRecord(int record);

    // The grid's data source and delegate.
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override;
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t row) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;

    void toolBarButtonClicked(NSObject* sender);
    void updateButtonstate();
    void swipView(UIGestureRecognizer* recogniser);
    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;
    void layoutSubviews() override;
    // Escape does what Back does.
    bool accessibilityPerformEscape() override {
        setHidden(true);
        return true;
    }

    // Columns of 176-point cells with 5-point gaps and bounds that fit `width` (at least 1).
    static int columnCountForWidth(CGFloat width);

    // Read by tests.
    const std::vector<fnd::Ref<canvasGroupInfo>>& groups() const { return m_arrayGroupInfo; }
    const std::vector<fnd::Ref<canvasItem>>& selectedItems() const { return m_arraySelectedItems; }
    canvasItem* itemWithRecord(int record) const;
    UIButton* buttonWithTag(int tag) const;
    UIExtScrollView* scrollView() const { return historyScrollView.get(); }
    int columnCount() const { return nScrollViewColumnNum; }
    PagePictureExport* pictureExport() const { return m_pictureExport.get(); }
    CGFloat bottomBarHeight() const { return mnBotHeight; }

private:
    void initTitleViewwithFrame(CGRect frame);
    void initBotViewWithFrame(CGRect frame);
    void initContentViewWithFrame(CGRect frame);
    // Sets up a bar button and returns its natural size.
    CGSize setCustomButton(UIButton* button, const std::string& image, const std::string& titleKey);
    void centreContent(UIButton* button, CGFloat height);
    // The group a grid row belongs to and the row within it (0: its heading).
    std::pair<canvasGroupInfo*, size_t> groupOfRow(uint64_t row) const;
    canvasGroupInfo* groupWithNo(int groupNo) const;
    void rebuildSelection();
    void applyTicked();
    void deleteTicked();
    // The ticked pages as the gallery shows them: by group, then by place in the group.
    std::vector<int> tickedRecordsInGalleryOrder() const;
    void exportTicked();

    std::vector<fnd::Ref<canvasGroupInfo>> m_arrayGroupInfo;
    fnd::Ref<UIView> historyTitleView;
    fnd::Ref<UIExtScrollView> historyScrollView;
    fnd::Ref<UIView> historyBotView;
    CGFloat mnBotHeight = 0;
    int nScrollViewColumnNum = 1;
    CGSize m_thumbSize = kThumbSize;
    std::map<std::string, fnd::Ref<canvasItem>> pCanvasDic;
    fnd::Ref<WBHistoryHelper> historyHelp;
    std::vector<fnd::Ref<canvasItem>> m_arraySelectedItems;
    std::vector<fnd::Ref<UIButton>> m_buttons;
    fnd::WeakProtocol<WBHistoryViewDelegate> m_delegate;
    fnd::Ref<PagePictureExport> m_pictureExport = fnd::make<PagePictureExport>();
};
