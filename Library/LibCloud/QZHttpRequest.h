// The one HTTP client of the cloud box: builds each request's address under
// http://<IpAddr>/cloud/, sends its form fields as GET or POST, and sorts the JSON answer by
// "errorcode" (0 or absent: success, 3: token invalid, else an error) to the request's
// delegate. Holds the login token and the heart beat.
// Thread: every call on the main thread; transfers run on the transport's worker and their
// answers come back on the main queue. The shared instance lives to the end of the process.
// Logs name the request class, its address without the form, and the code: never a token,
// a password or a query string.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"
#include "Library/LibCloud/HttpTransport.h"
#include "Platform/Foundation/Timer.h"

class CMSDataModelMgr;
class LogoutReq;

inline constexpr const char* kTokenInvalidNoti = "tokenInvalidNoti";
// userInfo of "tokenInvalidNoti": the refused request's class name, and whether the token it
// carried had already been replaced (a renewal answered while it was on its way).
inline constexpr const char* kTokenInvalidRequestKey = "request";
inline constexpr const char* kTokenInvalidStaleKey = "stale";

class QZHttpRequest {
public:
    using RequestPtr = std::shared_ptr<CloudBaseReq>;

    // Configuration, read when the shared client is made (tests shorten the times and name
    // the simulated box for the box-info host).
    struct Settings {
        std::string boxInfoHost = "cloudbox.local";
        std::string defaultIpAddr = "192.168.1.1";
        double timeoutSeconds = 30.0;
        double heartBeatSeconds = 15.0;
        // The system's network-activity mark: on when a request is queued, off when an
        // answer or a failure is dispatched. The view layer supplies it; none by default.
        std::function<void(bool visible)> networkActivity;
    };
    static void configure(const Settings& settings);
    static const Settings& settings();
    static QZHttpRequest& sharedInstance();

    void sendReqWithBody(const RequestPtr& request);
    void reqApInfoWithIp(const RequestPtr& request, const std::string& address);
    void sendCMSDataModel(const std::shared_ptr<CMSDataModelMgr>& request);
    void setIpAddrPort(const OptText& address, const OptText& port);
    void resetRequestIP(const std::string& address);
    void setToken(const OptText& token);
    std::string getToken() const { return m_token; }
    // Whether the request left with the token in use now; one without a token counts as such.
    bool carriesCurrentToken(const CloudBaseReq& request) const;
    void removeDelegateForReqBody(const CloudBaseReqProtocol* delegate);
    void removeAllDelegate();
    void startHeartBit();
    void stopHeartBit();
    bool isHeartBeatRunning() const { return m_heartBitTimer != nullptr; }

    // Logout: the request leaves with the token; then the heart beat stops, the token and the
    // session's account and password are cleared, and the other requests in flight are
    // dropped: their answers are not dispatched at all, so a late "token invalid" can neither
    // stop the next session's heart beat nor start a re-login. resetRequestIP drops them alike.
    // A "token invalid" answer to the logout itself posts nothing either.
    void logout(const std::shared_ptr<LogoutReq>& request);
    // Dropped requests whose sending, answer or failure was discarded so far.
    size_t droppedAnswers() const { return m_droppedAnswers; }

    std::string baseAddress() const { return m_baseAddress; }
    size_t requestsInFlight() const;
    // Tests: each sandbox is a new network namespace; the worker must start inside it.
    void restartTransportForTesting() { m_transport.restart(); }

private:
    // Requests of the login session carry its number; probes and class-model uploads belong to
    // none and are always dispatched.
    static constexpr uint64_t kNoSession = 0;

    QZHttpRequest();
    void endSession();
    bool isDropped(uint64_t session) const;
    void httpGetReq(const RequestPtr& request, uint64_t session);
    void httpPostReq(const RequestPtr& request, uint64_t session);
    void transfer(const RequestPtr& request, bool post, const std::string& url, uint64_t session);
    void httpReqSuccessResponseObject(const RequestPtr& request, const std::string& body);
    void httpErrorError(const RequestPtr& request);
    void removeFromList(const RequestPtr& request);
    void listUnsessioned(const RequestPtr& request);
    void sendHeartbitReq();
    static std::string encodeForm(const FormFields& fields);

    std::string m_baseAddress;  // "http://<box>/cloud"
    std::string m_token;
    mutable std::mutex m_listLock;  // guards m_requestList and m_unsessionedList
    std::vector<RequestPtr> m_requestList;
    // Box-info probes and class-model uploads: outside any session, but their delegates may
    // leave before the answer as well.
    std::vector<RequestPtr> m_unsessionedList;
    fnd::Ref<NSTimer> m_heartBitTimer;
    uint64_t m_session = 1;  // ended by logout and resetRequestIP
    std::weak_ptr<CloudBaseReq> m_logoutRequest;
    size_t m_droppedAnswers = 0;
    HttpTransport m_transport;
};
