// The website list manager's traffic with the box: the add, edit and delete requests of the
// selected tab's list, and what each answer, refusal and lost connection changes.
#include <algorithm>
#include <memory>

#include "Library/LibCloud/BoxPolicyRequests.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibComm/Log.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/WhiteBlackListMgrView.h"

namespace {

constexpr unsigned kListsLogModule = 9;  // the cloud-box client

template <class R>
std::shared_ptr<R> websiteRequest(WhiteBlackListMgrView* delegate) {
    auto request = std::make_shared<R>();
    request->delegate = delegate;
    return request;
}

template <class White, class Black>
bool isEither(CloudBaseReq* request) {
    return dynamic_cast<White*>(request) || dynamic_cast<Black*>(request);
}

bool aboutWhiteList(CloudBaseReq* request) {
    return dynamic_cast<WhiteListAddReq*>(request) || dynamic_cast<WhiteListEditReq*>(request) ||
           dynamic_cast<WhiteListDelReq*>(request);
}

std::string originOf(CloudBaseReq* request) {
    if (auto* white = dynamic_cast<WhiteListEditReq*>(request)) return white->origin_website_url;
    if (auto* black = dynamic_cast<BlackListEditReq*>(request)) return black->origin_website_url;
    return {};
}

template <class R>
void fillWebsite(R& request, const std::string& name, const std::string& url) {
    request.website_name = name;
    request.website_url = url;
}

// The name and URL an add or edit request carried.
struct TypedWebsite {
    OptText name;
    OptText url;
};

template <class R>
bool readTyped(CloudBaseReq* request, TypedWebsite& typed) {
    auto* sent = dynamic_cast<R*>(request);
    if (sent) typed = {sent->website_name, sent->website_url};
    return sent != nullptr;
}

TypedWebsite typedWebsite(CloudBaseReq* request) {
    TypedWebsite typed;
    readTyped<WhiteListAddReq>(request, typed) || readTyped<BlackListAddReq>(request, typed) ||
        readTyped<WhiteListEditReq>(request, typed) || readTyped<BlackListEditReq>(request, typed);
    return typed;
}

}  // namespace

void WhiteBlackListMgrView::sendRequest(std::shared_ptr<CloudBaseReq> request) {
    std::erase_if(m_pending, [](const auto& pending) { return pending.expired(); });
    m_pending.push_back(request);
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
    CommonUtilsUI::showActivityIndicator(UIWindow::keyWindow());
}

void WhiteBlackListMgrView::hideIndicatorFor(CloudBaseReq* request) {
    std::erase_if(m_pending, [request](const auto& pending) {
        const auto alive = pending.lock();
        return !alive || alive.get() == request;
    });
    CommonUtilsUI::hideActivityIndicator(UIWindow::keyWindow());
}

void WhiteBlackListMgrView::addWebsiteNameUrl(const std::string& name, const std::string& url) {
    if (!m_listLoaded) return;
    if (isWhiteList()) {
        auto request = websiteRequest<WhiteListAddReq>(this);
        fillWebsite(*request, name, url);
        sendRequest(request);
    } else {
        auto request = websiteRequest<BlackListAddReq>(this);
        fillWebsite(*request, name, url);
        sendRequest(request);
    }
}

void WhiteBlackListMgrView::editWebsiteNameOriginUrlUrl(const std::string& name,
                                                        const OptText& originUrl,
                                                        const std::string& url) {
    if (!m_listLoaded) return;
    if (isWhiteList()) {
        auto request = websiteRequest<WhiteListEditReq>(this);
        request->origin_website_url = originUrl.value_or("");
        fillWebsite(*request, name, url);
        sendRequest(request);
    } else {
        auto request = websiteRequest<BlackListEditReq>(this);
        request->origin_website_url = originUrl.value_or("");
        fillWebsite(*request, name, url);
        sendRequest(request);
    }
}

void WhiteBlackListMgrView::delSelectedList() {
    m_oprationList.clear();
    if (!m_listLoaded) return;
    std::vector<std::string> urls;
    for (const fnd::Ref<ListData>& entry : selectedEntries()) {
        m_oprationList.push_back(entry);
        urls.push_back(entry->url.value_or(""));
    }
    if (urls.empty()) return;  // the box is never sent an empty deletion
    if (isWhiteList()) {
        auto request = websiteRequest<WhiteListDelReq>(this);
        request->delUrlArr = urls;
        sendRequest(request);
    } else {
        auto request = websiteRequest<BlackListDelReq>(this);
        request->delUrlArr = urls;
        sendRequest(request);
    }
}

std::vector<fnd::Ref<ListData>> WhiteBlackListMgrView::selectedEntries() const {
    std::vector<fnd::Ref<ListData>> selected;
    for (int64_t position : m_listView->getSelectedIndexArr()) {
        const auto at = static_cast<size_t>(kPageSize * m_curPageIndex + position);
        if (m_listArr && at < m_listArr->size()) selected.push_back((*m_listArr)[at]);
    }
    return selected;
}

void WhiteBlackListMgrView::clearSelection() {
    removeSelectedAllStatus();
    m_listView->selectAll(false);
    refreshToolBarStatus();
}

void WhiteBlackListMgrView::httpRespWithReqObjResponseObj(CloudBaseReq* request,
                                                          const Json::Value& answer) {
    clearSelection();
    hideIndicatorFor(request);
    // The other tab's list, or none, is shown now: this answer has nothing to change here.
    if (!m_listLoaded || aboutWhiteList(request) != isWhiteList()) {
        ORV_LOG(2, kListsLogModule, "(%s) answer for a list not shown", request->className());
        removePopView();
        return;
    }
    if (isEither<WhiteListAddReq, BlackListAddReq>(request) ||
        isEither<WhiteListEditReq, BlackListEditReq>(request)) {
        OptText url = cloudjson::text(answer, "url");
        OptText name = cloudjson::text(answer, "name");
        // A box that leaves them out took what was typed: the typed values stand.
        if (!url || !name) {
            ORV_LOG(2, kListsLogModule, "(%s) answer without url or name", request->className());
            const TypedWebsite sent = typedWebsite(request);
            if (!url) url = sent.url;
            if (!name) name = sent.name;
        }
        if (isEither<WhiteListAddReq, BlackListAddReq>(request))
            addListDataName(url, name);
        else
            editOriginUrlNewUrlNewName(originOf(request), url, name);
        removePopView();
    } else if (isEither<WhiteListDelReq, BlackListDelReq>(request)) {
        delListData();
    }
}

void WhiteBlackListMgrView::httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t,
                                                              const std::string& message) {
    clearSelection();
    hideIndicatorFor(request);
    CommonUtilsUI::showTipMessage(message);
}

void WhiteBlackListMgrView::httpNetworkError(CloudBaseReq* request) {
    hideIndicatorFor(request);
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("plsCheckNetwork"));
}

void WhiteBlackListMgrView::addListDataName(const OptText& url, const OptText& name) {
    if (!m_listArr) m_listArr = std::make_shared<std::vector<fnd::Ref<ListData>>>();
    auto entry = fnd::make<ListData>();
    entry->url = url;
    entry->name = name;
    m_listArr->insert(m_listArr->begin(), entry);
    loadViewWithList(m_listArr);
    removeSelectedItem();
    removeListEmptyView();
    m_listView->setHidden(false);
}

void WhiteBlackListMgrView::editOriginUrlNewUrlNewName(const std::string& originUrl,
                                                       const OptText& newUrl,
                                                       const OptText& newName) {
    if (m_listArr) {
        const auto found = std::find_if(m_listArr->begin(), m_listArr->end(),
                                        [&](const auto& entry) { return entry->url == originUrl; });
        if (found != m_listArr->end()) {
            (*found)->url = newUrl;
            (*found)->name = newName;
        }
    }
    m_listView->refreshAfterEditNewUrlNewName(originUrl, newUrl.value_or(""), newName.value_or(""));
    removeSelectedItem();
}

void WhiteBlackListMgrView::delListData() {
    if (m_listArr) {
        std::erase_if(*m_listArr, [this](const fnd::Ref<ListData>& entry) {
            return std::find(m_oprationList.begin(), m_oprationList.end(), entry) !=
                   m_oprationList.end();
        });
    }
    m_oprationList.clear();
    const auto count = m_listArr ? static_cast<int64_t>(m_listArr->size()) : 0;
    m_totalPages = calculateTotalPageWithCount(count);
    if (kPageSize * m_curPageIndex == count && m_curPageIndex > 0) {
        --m_curPageIndex;
        delListData();
        return;
    }
    m_listView->setDataList(
        entries({static_cast<size_t>(kPageSize * m_curPageIndex), static_cast<size_t>(kPageSize)}));
    refreshPreNextBtnStatus();
    if (count == 0) {
        loadListEmptyView();
        m_listView->setHidden(true);
    }
}
