#include "View/Cloud/HubTokenRenewal.h"

#include <utility>

#include "Library/LibCloud/CloudModels.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibComm/Log.h"

namespace {

constexpr unsigned kRenewalLogModule = 10;  // the cloud-box screens

}  // namespace

HubTokenRenewal::HubTokenRenewal(Renewed renewed, Failed failed)
    : m_renewed(std::move(renewed)), m_failed(std::move(failed)) {}

HubTokenRenewal::~HubTokenRenewal() {
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
}

void HubTokenRenewal::start() {
    if (m_inFlight) return;
    m_inFlight = true;
    const DataCenter& session = DataCenter::sharedInstance();
    auto request = std::make_shared<AutoLoginReq>();
    request->delegate = this;
    request->account = session.getAccountName();
    request->password = session.getAccountPassword();
    request->hwid = session.getHwid();
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
}

void HubTokenRenewal::httpRespWithReqObjResponseObj(CloudBaseReq*, const Json::Value& answer) {
    const OptText token = cloudjson::text(answer, "token");
    // Without a token the next request is refused again: no session was renewed.
    if (!token || token->empty()) {
        ORV_LOG(2, kRenewalLogModule, "renewal answered without a token");
        fail();
        return;
    }
    m_inFlight = false;
    m_renewed(token);
}

void HubTokenRenewal::httpReqErrorErrorCodeErrorMessage(CloudBaseReq*, int64_t,
                                                        const std::string&) {
    fail();
}

void HubTokenRenewal::httpNetworkError(CloudBaseReq*) { fail(); }

void HubTokenRenewal::tokenHasInvalided() { fail(); }

void HubTokenRenewal::fail() {
    m_inFlight = false;
    m_failed();
}
