// WhiteBlackListMgrView: the panel on which the teacher keeps the box's two website lists. One
// list at a time under a white and a black tab, paged locally 16 entries at a time in the
// website grid; add, edit and delete through the box from the tool bar, select-all and the
// page buttons on the page bar, a long press on an entry as a second way to edit it. The
// shown list is the very array the host caches: changes made here reach the host's cache.
// The host (the access-control hub) makes a new panel each time it opens it, is its delegate
// and hands the lists over; the panel sends its own add, edit and delete requests. A tab edits
// only the list the host handed over for it: until then (after a switch, or when the list did
// not load) the grid is empty and add, edit and delete do nothing. Made with fnd::make, then
// init. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"
#include "Library/LibCloud/CloudModels.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/ListView.h"
#include "View/Cloud/QZButton.h"
#include "View/Cloud/UnderLineButton.h"
#include "View/Cloud/WebsiteAddView.h"

// One website list, shared between the host's cache and the panel showing it.
using SharedWebsiteList = std::shared_ptr<std::vector<fnd::Ref<ListData>>>;

class WhiteBlackListMgrViewProtocol {
public:
    // The host answers with setWhiteList / setBlackList, at once from its cache or when the
    // box answers; without force a cached list of at least one entry is used.
    virtual void requestWhiteList(bool force) = 0;
    virtual void requestBlackList(bool force) = 0;

protected:
    ~WhiteBlackListMgrViewProtocol() = default;
};

class WhiteBlackListMgrView : public UIView,
                              public ListViewProtocol,
                              public WebsiteAddViewProtocol,
                              public CloudBaseReqProtocol {
public:
    static constexpr int64_t kPageSize = 16;
    static constexpr CGFloat kCorner = 20;
    static constexpr CGFloat kTopBarHeightShare = 0.15;
    static constexpr CGFloat kTabInset = 40;
    static constexpr CGFloat kTabGap = 20;
    static constexpr CGFloat kTabFontSize = 40;
    static constexpr CGFloat kToolWidth = 42;
    static constexpr CGFloat kToolHeight = 62;
    static constexpr CGFloat kToolFontSize = 14;
    static constexpr CGFloat kPageBarHeight = 60;
    static constexpr CGFloat kPageBarInset = 10;
    static constexpr CGFloat kSelectAllWidth = 150;
    static constexpr CGFloat kSelectAllHeight = 50;
    static constexpr CGFloat kSelectAllTitleGap = 8;
    static constexpr CGFloat kPageButtonSide = 40;
    static constexpr double kPageTurnSeconds = 0.5;
    static constexpr CGFloat kEmptyImageRise = 40;
    static constexpr CGFloat kEmptyTextGap = 10;
    static constexpr CGFloat kEmptyFontSize = 30;

    // The first and the count of the entries of a page, within the list.
    struct PageRange {
        size_t first = 0;
        size_t count = 0;
    };

    WhiteBlackListMgrView* init();
    ~WhiteBlackListMgrView() override;
    // The open dialog goes with the panel: left on screen, its OK would reach nobody.
    void didMoveToWindow() override {
        if (!window()) removePopView();
    }

    // The same operation under two names: shows the list, sorted by name in place, from its
    // first page. Neither changes the tabs.
    void setWhiteList(SharedWebsiteList list);
    void setBlackList(SharedWebsiteList list);
    void loadNoNetworkView();
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<WhiteBlackListMgrViewProtocol>(delegate);
    }

    bool isWhiteList() const;
    // The selected tab's list has been handed over (and is the one shown and edited).
    bool listLoaded() const { return m_listLoaded; }
    void removeNoNetworkView();
    // n / 16 rounded up, and 1 for an empty list.
    static int64_t calculateTotalPageWithCount(int64_t count);
    void loadViewWithList(SharedWebsiteList list);
    PageRange getPrePageRange() const;
    PageRange getNextPageRange() const;
    void refreshPreNextBtnStatus();
    void refreshToolBarStatus();
    void removeSelectedAllStatus();
    void removeSelectedItem();
    void addListDataName(const OptText& url, const OptText& name);
    void editOriginUrlNewUrlNewName(const std::string& originUrl, const OptText& newUrl,
                                    const OptText& newName);
    void delListData();
    void delSelectedList();
    void removePopView();
    void loadListEmptyView();
    void removeListEmptyView();

    // Buttons.
    void showWhiteList(NSObject* sender);
    void showBlackList(NSObject* sender);
    void addAction(NSObject* sender);
    void delAction(NSObject* sender);
    void editAction(NSObject* sender);
    void selectAllAction(NSObject* sender);
    void preAction(NSObject* sender);
    void nextAction(NSObject* sender);

    // The grid.
    void cellSelectedTotalCount(int64_t position, int64_t count) override;
    void selectedAll(bool all) override;
    void longPressedCell(int64_t position) override;
    // The dialog.
    void addWebsiteNameUrl(const std::string& name, const std::string& url) override;
    void editWebsiteNameOriginUrlUrl(const std::string& name, const OptText& originUrl,
                                     const std::string& url) override;
    // The box's answers.
    void httpRespWithReqObjResponseObj(CloudBaseReq* request, const Json::Value& answer) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t code,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq* request) override;
    void tokenRefusedRequest(CloudBaseReq* request) override { hideIndicatorFor(request); }

    UIView* topBar() const { return m_topBar.get(); }
    UIView* bottomView() const { return m_bottomView.get(); }
    ListView* listView() const { return m_listView.get(); }
    UnderLineButton* whiteListBtn() const { return m_whiteListBtn.get(); }
    UnderLineButton* blackListBtn() const { return m_blackListBtn.get(); }
    UILabel* pageLbl() const { return m_pageLbl.get(); }
    UIButton* selectAllBtn() const { return m_selectAllBtn.get(); }
    UIButton* preBtn() const { return m_preBtn.get(); }
    UIButton* nextBtn() const { return m_nextBtn.get(); }
    QZButton* editBtn() const { return m_editBtn.get(); }
    QZButton* delBtn() const { return m_delBtn.get(); }
    QZButton* addBtn() const { return m_addBtn.get(); }
    const SharedWebsiteList& listArr() const { return m_listArr; }
    int64_t totalPages() const { return m_totalPages; }
    int64_t curPageIndex() const { return m_curPageIndex; }
    WebsiteAddView* popView() const { return m_popView.get(); }
    NoNetworkView* networkErrorView() const { return m_networkErrorView.get(); }
    UIView* listEmptyView() const { return m_listEmptyView.get(); }
    const std::vector<fnd::Ref<ListData>>& oprationList() const { return m_oprationList; }

private:
    void buildTopBar();
    fnd::Ref<UnderLineButton> tab(const std::string& key);
    fnd::Ref<QZButton> toolButton(const std::string& key, const std::string& image,
                                  bool withDisabled);
    void buildPageBar();
    void buildGrid();
    // The entries of that part of the list; an empty list past its end.
    std::vector<fnd::Ref<ListData>> entries(PageRange range) const;
    // The entries ticked on the page shown.
    std::vector<fnd::Ref<ListData>> selectedEntries() const;
    void showPage(PageRange range, int64_t index, unsigned curl);
    // Opens the dialog on the top-most controller; nothing without one.
    WebsiteAddView* openDialog();
    void fillForEdit(WebsiteAddView* dialog, int64_t position);
    void sendRequest(std::shared_ptr<CloudBaseReq> request);
    // After every answer and error: no mark, no selection, the tool bar refreshed.
    void clearSelection();
    void hideIndicatorFor(CloudBaseReq* request);
    // No list for the selected tab: nothing shown, nothing to edit until the host hands one.
    void dropList();
    // Asks the host for the selected tab's list.
    void requestSelectedList();

    fnd::Ref<UIView> m_topBar;
    fnd::Ref<UIView> m_bottomView;
    fnd::Ref<ListView> m_listView;
    fnd::Ref<UnderLineButton> m_whiteListBtn;
    fnd::Ref<UnderLineButton> m_blackListBtn;
    fnd::Ref<UILabel> m_pageLbl;
    fnd::Ref<UIButton> m_selectAllBtn;
    fnd::Ref<UIButton> m_preBtn;
    fnd::Ref<UIButton> m_nextBtn;
    fnd::Ref<QZButton> m_editBtn;
    fnd::Ref<QZButton> m_delBtn;
    fnd::Ref<QZButton> m_addBtn;
    SharedWebsiteList m_listArr;
    bool m_listLoaded = false;
    int64_t m_totalPages = 1;
    int64_t m_curPageIndex = 0;
    fnd::WeakProtocol<WhiteBlackListMgrViewProtocol> m_delegate;
    fnd::Ref<WebsiteAddView> m_popView;
    fnd::Ref<NoNetworkView> m_networkErrorView;
    fnd::Ref<UIView> m_listEmptyView;
    std::vector<fnd::Ref<ListData>> m_oprationList;
    // The requests that showed the activity indicator and have not had their end here.
    std::vector<std::weak_ptr<CloudBaseReq>> m_pending;
};
