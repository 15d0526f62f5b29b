#include "Library/LibCloud/QZHttpRequest.h"

#include <strings.h>

#include <algorithm>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/CMSDataModelMgr.h"
#include "Library/LibCloud/CirraneErrorCode.h"
#include "Library/LibCloud/CloudModels.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/JsonText.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"

namespace {

constexpr unsigned kLogModule = 9;  // the cloud-box client
constexpr int64_t kTokenInvalid = 3;

QZHttpRequest::Settings& mutableSettings() {
    static QZHttpRequest::Settings settings;
    return settings;
}

void showNetworkActivity(bool visible) {
    if (const auto& mark = QZHttpRequest::settings().networkActivity) mark(visible);
}

}  // namespace

void QZHttpRequest::configure(const Settings& settings) { mutableSettings() = settings; }

const QZHttpRequest::Settings& QZHttpRequest::settings() { return mutableSettings(); }

QZHttpRequest& QZHttpRequest::sharedInstance() {
    static QZHttpRequest* client = new QZHttpRequest();  // lives to the end of the process
    return *client;
}

QZHttpRequest::QZHttpRequest() {
    if (!CommonUtils::getIpAddr()) CommonUtils::saveIpAddr(settings().defaultIpAddr);
    m_baseAddress =
        "http://" + CommonUtils::getIpAddr().value_or(settings().defaultIpAddr) + "/cloud";
}

std::string QZHttpRequest::encodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out += "&";
        out += HttpTransport::escape(key) + "=" + HttpTransport::escape(value);
    }
    return out;
}

void QZHttpRequest::sendReqWithBody(const RequestPtr& request) {
    if (!request) return;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        m_requestList.push_back(request);
    }
    showNetworkActivity(true);
    const std::string method = request->getHttpMethod();
    const uint64_t session = m_session;
    if (strcasecmp(method.c_str(), "get") == 0) {
        DispatchQueue::main().async([this, request, session] { httpGetReq(request, session); });
    } else if (strcasecmp(method.c_str(), "post") == 0) {
        DispatchQueue::main().async([this, request, session] { httpPostReq(request, session); });
    }  // any other method stays listed, unsent
}

bool QZHttpRequest::isDropped(uint64_t session) const {
    return session != kNoSession && session != m_session;
}

void QZHttpRequest::endSession() {
    removeAllDelegate();
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        m_requestList.clear();
    }
    ++m_session;
}

void QZHttpRequest::httpGetReq(const RequestPtr& request, uint64_t session) {
    const std::string url = request->isBoxInfoRequest()
                                ? "http://" + settings().boxInfoHost + "/cloud/info"
                                : m_baseAddress + "/" + request->getRelativeURLStr();
    transfer(request, false, url, session);
}

void QZHttpRequest::httpPostReq(const RequestPtr& request, uint64_t session) {
    transfer(request, true, m_baseAddress + "/" + request->getRelativeURLStr(), session);
}

void QZHttpRequest::transfer(const RequestPtr& request, bool post, const std::string& url,
                             uint64_t session) {
    if (isDropped(session)) {  // dropped before it left: it must not reach the next box
        showNetworkActivity(false);
        ++m_droppedAnswers;
        return;
    }
    ORV_LOG(2, kLogModule, "reqUrl:%s", url.c_str());
    HttpTransfer t;
    t.post = post;
    t.url = url;
    t.form = encodeForm(request->dataDic);
    t.timeoutSeconds = settings().timeoutSeconds;
    t.done = [this, request, session](bool ok, std::string body) {
        DispatchQueue::main().async([this, request, session, ok, body = std::move(body)] {
            if (isDropped(session)) {
                showNetworkActivity(false);
                ++m_droppedAnswers;
                ORV_LOG(2, kLogModule, "(%s) answer of a dropped request ignored",
                        request->className());
            } else if (ok) {
                httpReqSuccessResponseObject(request, body);
            } else {
                httpErrorError(request);
            }
        });
    };
    m_transport.submit(std::move(t));
}

void QZHttpRequest::reqApInfoWithIp(const RequestPtr& request, const std::string& address) {
    if (!request) return;
    const std::string url = "http://" + address + "/cloud/info";
    ORV_LOG(2, kLogModule, "request AP addr:%s", url.c_str());
    listUnsessioned(request);
    transfer(request, false, url, kNoSession);
}

void QZHttpRequest::sendCMSDataModel(const std::shared_ptr<CMSDataModelMgr>& request) {
    if (!request) return;
    const std::string path = request->getRelativeURLStr();
    std::string base = m_baseAddress;
    base.erase(base.rfind('/'));  // drop "/cloud"
    const std::string url = base + "/" + path;
    ORV_LOG(2, kLogModule, "request AP addr:%s", url.c_str());
    listUnsessioned(request);
    transfer(request, false, url, kNoSession);
}

void QZHttpRequest::httpReqSuccessResponseObject(const RequestPtr& request,
                                                 const std::string& body) {
    Json::Value answer;
    const cloudjson::JsonError error =
        cloudjson::readJsonObject(body, HttpTransport::kMaxAnswerBytes, answer);
    if (error != cloudjson::JsonError::None) {
        ORV_LOG(2, kLogModule, "(%s) answer dropped: %s", request->className(),
                cloudjson::describe(error));
        httpErrorError(request);  // not an answer of the box
        return;
    }
    showNetworkActivity(false);
    const int64_t code = cloudjson::integer(answer, "errorcode");
    ORV_LOG(2, kLogModule, "(%s) success errorcode:%lld", request->className(),
            static_cast<long long>(code));
    CloudBaseReqProtocol* delegate = request->delegate;
    if (code == 0) {
        if (delegate) delegate->httpRespWithReqObjResponseObj(request.get(), answer);
    } else if (code == kTokenInvalid) {
        // A beat that left before an earlier beat's refusal stopped the heart beat: that refusal
        // has told the screens already.
        if (dynamic_cast<const HeartBitReq*>(request.get()) != nullptr && !m_heartBitTimer) {
            removeFromList(request);
            return;
        }
        // A token already replaced says nothing about the session that runs now.
        const bool stale = !carriesCurrentToken(*request);
        if (!stale) stopHeartBit();
        if (delegate && delegate->implementsTokenHasInvalided()) {
            delegate->tokenHasInvalidedForRequest(request.get());
        } else if (request != m_logoutRequest.lock()) {  // logged out: nothing to log in again
            if (delegate) delegate->tokenRefusedRequest(request.get());
            NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
                kTokenInvalidNoti, nullptr,
                {{kTokenInvalidRequestKey, fnd::Value(std::string(request->className()))},
                 {kTokenInvalidStaleKey, fnd::Value(stale)}});
        }
    } else if (delegate) {
        std::string message = CirraneErrorCode::getMessageWithErrorCode(code).value_or("");
        if (message.empty()) message = cloudjson::text(answer, "message").value_or("");
        delegate->httpReqErrorErrorCodeErrorMessage(request.get(), code, message);
    }
    removeFromList(request);
}

void QZHttpRequest::httpErrorError(const RequestPtr& request) {
    showNetworkActivity(false);
    ORV_LOG(2, kLogModule, "(%s) transfer failed", request->className());
    if (request->delegate) request->delegate->httpNetworkError(request.get());
    removeFromList(request);
}

void QZHttpRequest::removeFromList(const RequestPtr& request) {
    std::lock_guard<std::mutex> guard(m_listLock);
    std::erase(m_requestList, request);
    std::erase(m_unsessionedList, request);
}

void QZHttpRequest::listUnsessioned(const RequestPtr& request) {
    std::lock_guard<std::mutex> guard(m_listLock);
    m_unsessionedList.push_back(request);
}

size_t QZHttpRequest::requestsInFlight() const {
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_requestList.size();
}

void QZHttpRequest::setIpAddrPort(const OptText& address, const OptText& port) {
    if (!address) return;
    const std::string stored = (port && !port->empty()) ? *address + ":" + *port : *address;
    CommonUtils::saveIpAddr(stored);
    m_baseAddress = "http://" + stored + "/cloud";
}

void QZHttpRequest::resetRequestIP(const std::string& address) {
    endSession();
    m_baseAddress = "http://" + address + "/cloud";
    ORV_LOG(2, kLogModule, "Rest http request address:%s", m_baseAddress.c_str());
}

void QZHttpRequest::setToken(const OptText& token) {
    if (token) m_token = *token;
}

void QZHttpRequest::removeDelegateForReqBody(const CloudBaseReqProtocol* delegate) {
    std::lock_guard<std::mutex> guard(m_listLock);
    for (const auto* list : {&m_requestList, &m_unsessionedList}) {
        for (const RequestPtr& r : *list) {
            if (r->delegate == delegate) r->delegate = nullptr;
        }
    }
}

void QZHttpRequest::removeAllDelegate() {
    std::lock_guard<std::mutex> guard(m_listLock);
    for (const RequestPtr& r : m_requestList) r->delegate = nullptr;
}

void QZHttpRequest::startHeartBit() {
    if (m_heartBitTimer) return;
    m_heartBitTimer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        settings().heartBeatSeconds, true, [this](NSTimer*) { sendHeartbitReq(); });
}

bool QZHttpRequest::carriesCurrentToken(const CloudBaseReq& request) const {
    const auto carried = request.dataDic.find("token");
    return carried == request.dataDic.end() || carried->second == m_token;
}

void QZHttpRequest::stopHeartBit() {
    if (m_heartBitTimer && m_heartBitTimer->isValid()) m_heartBitTimer->invalidate();
    m_heartBitTimer = nullptr;
}

void QZHttpRequest::sendHeartbitReq() { sendReqWithBody(std::make_shared<HeartBitReq>()); }

void QZHttpRequest::logout(const std::shared_ptr<LogoutReq>& request) {
    if (!request) return;
    endSession();
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        m_requestList.push_back(request);
    }
    m_logoutRequest = request;
    httpGetReq(request, m_session);  // leaves now, with the token
    stopHeartBit();
    m_token.clear();
    DataCenter::sharedInstance().clearAccount();
}
