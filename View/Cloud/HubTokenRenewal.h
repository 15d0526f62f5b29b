// HubTokenRenewal: logs the hub in again when the box says its token is no longer valid. Only
// one renewal is in flight however many requests were refused; the renewal's own "token
// invalid" or error answer, an answer without a token and a lost connection all count as a
// failed renewal, so a refused renewal never starts another. The owner hears the new token or
// the failure once. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/CloudBaseReq.h"

class HubTokenRenewal final : public CloudBaseReqProtocol {
public:
    using Renewed = std::function<void(const OptText& token)>;
    using Failed = std::function<void()>;

    HubTokenRenewal(Renewed renewed, Failed failed);
    ~HubTokenRenewal() override;
    HubTokenRenewal(const HubTokenRenewal&) = delete;
    HubTokenRenewal& operator=(const HubTokenRenewal&) = delete;

    // Sends the auto-login with the session's account, password and box; nothing while one is
    // already on its way.
    void start();
    bool inFlight() const { return m_inFlight; }

    void httpRespWithReqObjResponseObj(CloudBaseReq*, const Json::Value& answer) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq*, int64_t, const std::string&) override;
    void httpNetworkError(CloudBaseReq*) override;
    bool implementsTokenHasInvalided() const override { return true; }
    void tokenHasInvalided() override;

private:
    void fail();

    Renewed m_renewed;
    Failed m_failed;
    bool m_inFlight = false;
};
