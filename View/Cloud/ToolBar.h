// ToolBar: the row of image-over-title buttons at the right of a cloud title bar. Type 1 is
// the samba account manager's set (edit, delete, add, sort); any other type the cloud disk's
// (delete, download, upload, sort, more), which the browser switches between its cloud-disk
// and local-download arrangements (the latter hides download and upload). The bar is as wide
// as its row; it reports taps to its delegate and switches buttons on and off. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "View/Cloud/QZButton.h"

// All optional: each takes the tapped button.
class ToolBarProtocol {
public:
    virtual void delAction(UIButton*) {}
    virtual void editAction(UIButton*) {}
    virtual void addAction(UIButton*) {}
    virtual void downloadAction(UIButton*) {}
    virtual void uploadAction(UIButton*) {}
    virtual void sortAction(UIButton*) {}
    virtual void moreAction(UIButton*) {}

protected:
    ~ToolBarProtocol() = default;
};

class ToolBar : public UIView {
public:
    static constexpr int64_t kTypeAccountMgr = 1;
    static constexpr int64_t kTypeCloudDisk = 0;
    static constexpr CGFloat kButtonWidth = 60;
    static constexpr CGFloat kMargin = 10;  // around the row and between its buttons
    static constexpr CGFloat kTitleFontSize = 14;

    // Made with fnd::make, then initWithType.
    ToolBar* initWithType(int64_t type);

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<ToolBarProtocol>(delegate);
    }

    void setDelEnable(bool enable) { setEnabledOf(m_delBtn.get(), enable); }
    void setEditEnable(bool enable) { setEnabledOf(m_editBtn.get(), enable); }
    void setSortEnable(bool enable) { setEnabledOf(m_sortBtn.get(), enable); }
    void setDownloadEnable(bool enable) { setEnabledOf(m_downloadBtn.get(), enable); }
    void setUploadEnable(bool enable) { setEnabledOf(m_uploadBtn.get(), enable); }
    // Every button of the loaded set, hidden ones included.
    void setToolBarEnable(bool enable);
    void cloudDiskLayout();
    void localDownloadLayout();
    // The buttons' touch-up-inside action.
    void buttonAction(NSObject* sender);
    // The row's size: the owners place the bar by one edge and its centre only, and the
    // buttons' constraints live inside the bar, where its own size is already fixed.
    CGSize intrinsicContentSize() const override;

    int64_t funcType() const { return m_funcType; }
    const std::vector<fnd::Ref<QZButton>>& functionBtnArr() const { return m_functionBtnArr; }
    QZButton* delBtn() const { return m_delBtn.get(); }
    QZButton* downloadBtn() const { return m_downloadBtn.get(); }
    QZButton* uploadBtn() const { return m_uploadBtn.get(); }
    QZButton* sortBtn() const { return m_sortBtn.get(); }
    QZButton* moreBtn() const { return m_moreBtn.get(); }
    QZButton* editBtn() const { return m_editBtn.get(); }
    QZButton* addBtn() const { return m_addBtn.get(); }

private:
    void initButtons();
    fnd::Ref<QZButton> createBtnWithTitleNormalImgDisableImgHiLightImg(
        const std::string& title, fnd::Ref<UIImage> normal, fnd::Ref<UIImage> disabled,
        fnd::Ref<UIImage> highlighted);
    void loadButtonsWithType(int64_t type);
    void loadButtonsForAccountMgr();
    void loadButtonsForCloudDisk();
    // Adds the set's buttons, left to right, and lines them up from the bar's right edge.
    void loadRow(const std::vector<QZButton*>& row);
    // Puts `button` left of `rightNeighbour`, sized and centred like the rightmost button;
    // `leftmost` also ties it to the bar's left edge.
    void placeLeftOf(QZButton* button, QZButton* rightNeighbour, QZButton* rightmost,
                     bool leftmost);
    static void setEnabledOf(QZButton* button, bool enable);

    int64_t m_funcType = kTypeCloudDisk;
    fnd::Ref<QZButton> m_delBtn, m_downloadBtn, m_uploadBtn, m_sortBtn, m_moreBtn, m_editBtn,
        m_addBtn;
    std::vector<fnd::Ref<QZButton>> m_functionBtnArr;
    fnd::WeakProtocol<ToolBarProtocol> m_delegate;
};
