// The one HTTP client of the cloud box: builds each request's address under
// http://<IpAddr>/cloud/, sends its form fields as GET or POST, and sorts the JSON answer by
// "errorcode" (0 or absent: success, 3: token invalid, else an error) to the request's
// delegate. Holds the login token and the heart beat.
// Thread: every call on the main thread; transfers run on the transport's worker and their
// answers come back on the main queue. The shared instance lives to the end of the process.
// Logs name the request class, its address without the form, and the code: never a token,
// a password or a query string.
#pragma once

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
    void removeDelegateForReqBody(const CloudBaseReqProtocol* delegate);
    void removeAllDelegate();
    void startHeartBit();
    void stopHeartBit();
    bool isHeartBeatRunning() const { return m_heartBitTimer != nullptr; }

    // Logout: the request leaves with the token; then the heart beat stops, the token and the
    // session's account and password are cleared, and the other requests in flight are
    // dropped (their answers reach no delegate).
    void logout(const std::shared_ptr<LogoutReq>& request);

    std::string baseAddress() const { return m_baseAddress; }
    size_t requestsInFlight() const;
    // Tests: each sandbox is a new network namespace; the worker must start inside it.
    void restartTransportForTesting() { m_transport.restart(); }

private:
    QZHttpRequest();
    void httpGetReq(const RequestPtr& request);
    void httpPostReq(const RequestPtr& request);
    void transfer(const RequestPtr& request, bool post, const std::string& url);
    void httpReqSuccessResponseObject(const RequestPtr& request, const std::string& body);
    void httpErrorError(const RequestPtr& request);
    void removeFromList(const RequestPtr& request);
    void sendHeartbitReq();
    static std::string encodeForm(const FormFields& fields);

    std::string m_baseAddress;  // "http://<box>/cloud"
    std::string m_token;
    mutable std::mutex m_listLock;  // guards m_requestList
    std::vector<RequestPtr> m_requestList;
    fnd::Ref<NSTimer> m_heartBitTimer;
    HttpTransport m_transport;
};
