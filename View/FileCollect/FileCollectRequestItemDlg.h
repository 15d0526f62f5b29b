// FileCollectRequestItemDlg: the popup of one request: its file names one per row, with Deny
// (index 0) and Accept (index 1), which close it and answer the request through the delegate
// with the request's identifier. Built once by the request list. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"

class FileCollectRequestItemDlgDelegate {
public:
    virtual ~FileCollectRequestItemDlgDelegate() = default;
    virtual void onAccept(const uint8_t*) {}
    virtual void onDeny(const uint8_t*) {}
};

class FileCollectRequestItemDlg : public CPopupView,
                                  public UIExtScrollViewDataSource,
                                  public UIExtScrollViewDelegate {
public:
    enum Button : NSInteger { kDeny = 0, kAccept = 1 };
    static constexpr CGFloat kRowHeight = 50;
    static constexpr const char* kCellIdentifier = "PolicyAdvancedViewCell";

    UIView* initWithFrame(CGRect frame) override;

    void setRequestName(const std::string& name);
    void setFileNames(const std::string& names);
    const std::vector<std::string>& fileNames() const { return m_arrItems; }
    void setGuidRequest(const uint8_t* guid) { std::copy_n(guid, 16, m_guid.begin()); }
    const uint8_t* guidRequest() const { return m_guid.data(); }
    template <class T>
    void setRequestDelegate(T* d) {
        m_requestDelegate = fnd::WeakProtocol<FileCollectRequestItemDlgDelegate>(d);
    }
    bool isShown() const { return superview() != nullptr; }

    void clickedItem(NSInteger index) override;

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override { return m_arrItems.size(); }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) override {
        return grid->frame().size.width;
    }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }

    // Read by tests.
    UIExtScrollView* scrollView() const { return m_scrollView.get(); }

private:
    fnd::Ref<UIExtScrollView> m_scrollView;
    std::vector<std::string> m_arrItems;
    std::array<uint8_t, 16> m_guid{};
    fnd::WeakProtocol<FileCollectRequestItemDlgDelegate> m_requestDelegate;
};
