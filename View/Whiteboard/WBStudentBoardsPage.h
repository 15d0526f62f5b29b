// WBStudentBoardsPage: what the individual drawing page and the review page share: a grid of
// the students' thumbnails with its bottom bar, and a detail sub-page with one student's board
// on a canvas, its own bar and the waiting overlay until that board arrives. A subclass names
// its bar buttons, answers their taps and talks to its delegate.
//
// Owned by the teacher whiteboard view. Main thread only; the timers run on the main run loop.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/CPopupView.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/SbCanvas.h"
#include "View/Whiteboard/WBStudentCodrawView.h"
#include "View/Whiteboard/WBWaitView.h"

class WBStudentBoardsPage : public UIView, public stuCodrawClickDelegate {
public:
    enum Tag : int {
        kThumbnailMain = 100,  // stop or back on the thumbnails
        kThumbnailFullScreen = 101,
        kDetailBack = 102,
        kDetailAction = 103,  // demonstration or comment
        kDetailLabel = 104,
        kDetailFullScreen = 105,
    };
    static constexpr int kMargin = 4;
    static constexpr double kBackEnableSeconds = 5.0;

    // A bar button as the page shows it: what it shows and its tag.
    struct ButtonSpec {
        const char* image;
        const char* selectedImage;  // null: none
        const char* titleKey;       // null: no title
        int tag;
    };

    ~WBStudentBoardsPage() override;
    void layoutSubviews() override;
    // Escape is the shown sub-page's way back: Back on a student's board, the bar's first
    // button on the thumbnails.
    bool accessibilityPerformEscape() override;

    SbCanvas* getDetailCanvas() const { return m_pDetailCanvasView.get(); }
    // The grid's entry array itself.
    const SharedCodrawStudents& getStuThumbnailInfo() const {
        return m_pThumbnailScrollView->getArrayCodrawStus();
    }
    // Empties the entry array in place (it may be shared with the other page).
    void reset();
    void setThumbnailImageWidthStu(fnd::Ref<UIImage> image, uint32_t address) {
        m_pThumbnailScrollView->setThumbnailImageWidthStu(std::move(image), address);
    }
    void showWaitView(bool show);
    // Styles a bar button and returns the size it needs.
    CGSize setCustomButton(UIButton* button);
    virtual void toolBarButtonClicked(NSObject* sender) = 0;

    // Read by the owner and by tests.
    UIButton* buttonWithTag(int tag) const;
    UILabel* detailLabel() const { return m_pDetailLabel.get(); }
    WBStudentCodrawView* thumbnailGrid() const { return m_pThumbnailScrollView.get(); }
    UIView* thumbnailView() const { return m_pThumbnailView.get(); }
    UIView* detailView() const { return m_pDetailView.get(); }
    WBWaitView* waitView() const { return m_pWaitView.get(); }
    UILabel* noBoardLabel() const { return m_pNoBoardLabel.get(); }
    UILabel* tipLabel() const { return m_pTipLabel.get(); }
    stuCodrawInfo* detailStudent() const { return mpDetailStu.get(); }

protected:
    // The two sub-pages with their bars; the detail one stays off the page.
    void buildSubPages(CGRect frame, ButtonSpec thumbnailMain, const char* tipKey,
                       ButtonSpec detailAction, int canvasId);
    // The sub-pages, one shown at a time, each at the page's size.
    virtual std::vector<UIView*> subPages() const;
    bool shows(const UIView* subPage) const;
    // Shows `shown` alone among the sub-pages, laid out again.
    void showOnly(UIView* shown, const std::vector<UIView*>& others);
    // The opened student: waiting, back and action disabled, its name on the label, the back
    // button enabled by `timerProcess` after 5 s.
    void openDetail(stuCodrawInfo* student);
    // The opened student's mark cleared, the student forgotten and the detail canvas emptied.
    void closeDetail();
    // The opened student's board did not come in time: the spinner gives way to a notice.
    void showBoardOverdue();
    uint32_t detailAddress() const;
    virtual void timerProcess(NSTimer* timer) = 0;
    // A Cancel / OK question under the whiteboard's title, its text wrapped inside a margin;
    // a touch outside closes it as Cancel does. The asker becomes its delegate.
    static fnd::Ref<CPopupView> makeQuestion(const char* textKey);

    fnd::Ref<UIView> m_pThumbnailView;
    fnd::Ref<WBStudentCodrawView> m_pThumbnailScrollView;
    fnd::Ref<UIView> m_pThumbnailBotBar;
    fnd::Ref<UIView> m_pDetailView;
    fnd::Ref<UIView> m_pDetailBotBar;
    fnd::Ref<SbCanvas> m_pDetailCanvasView;
    int mnBottomBarHeight = 0;
    int mnMargin = kMargin;
    fnd::Ref<stuCodrawInfo> mpDetailStu;
    fnd::Ref<UIColor> bkColor =
        UIColor::colorWithRedGreenBlueAlpha(247 / 255.0, 247 / 255.0, 247 / 255.0, 1);
    fnd::Ref<WBWaitView> m_pWaitView;
    fnd::Ref<UILabel> m_pDetailLabel;
    fnd::Ref<UILabel> m_pTipLabel;      // the thumbnails' hint
    fnd::Ref<UILabel> m_pNoBoardLabel;  // over the detail canvas when no board came
    fnd::Ref<NSTimer> m_timerBackEnable;

private:
    fnd::Ref<UIButton> makeButton(const ButtonSpec& spec);
    // Lays items out left to right in `bar`, the margin between them and at both ends, but
    // `lastGap` before the last one; the item `fill` takes what the others leave. Buttons and
    // labels take the bar's height, lines are inset by the margin.
    void layoutBar(UIView* bar, const std::vector<UIView*>& items, UIView* fill, CGFloat lastGap);
    fnd::Ref<UIView> makeBar(CGRect frame);
    fnd::Ref<UIView> makeSeparator();
};
