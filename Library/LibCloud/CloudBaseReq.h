// The base of every box request and the request delegate's protocol. A request knows its
// relative path and method and fills its form fields (dataDic) when asked for the path; the
// client (QZHttpRequest) sends it and calls the delegate.
// Thread: main thread only. The delegate is not owned: a delegate that goes away first clears
// itself from the client (removeDelegateForReqBody) so no answer reaches it.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CloudBaseReq;

// Every operation is optional: the defaults do nothing. A delegate that handles an invalid
// token itself says so through implementsTokenHasInvalided; otherwise the client posts
// "tokenInvalidNoti".
class CloudBaseReqProtocol {
public:
    virtual ~CloudBaseReqProtocol() = default;
    virtual void httpRespWithReqObjResponseObj(CloudBaseReq*, const Json::Value&) {}
    virtual void httpReqErrorErrorCodeErrorMessage(CloudBaseReq*, int64_t, const std::string&) {}
    virtual void httpNetworkError(CloudBaseReq*) {}
    virtual bool implementsTokenHasInvalided() const { return false; }
    virtual void tokenHasInvalided() {}
    // The client's call, naming the refused request; by default the plain one.
    virtual void tokenHasInvalidedForRequest(CloudBaseReq*) { tokenHasInvalided(); }
    // A request refused for its token, told to a delegate that leaves the renewal to the
    // notification: whatever it showed for that request (a spinner) ends here.
    virtual void tokenRefusedRequest(CloudBaseReq*) {}
};

using FormFields = std::map<std::string, std::string>;
using OptText = std::optional<std::string>;

class CloudBaseReq {
public:
    virtual ~CloudBaseReq() = default;

    // The path relative to http://<box>/cloud/; fills dataDic first. The base has none.
    virtual std::string getRelativeURLStr() { return {}; }
    // "GET" or "POST"; the base has none.
    virtual std::string getHttpMethod() const { return {}; }
    virtual const char* className() const { return "CloudBaseReq"; }
    // The box-info request goes to the fixed box-info address.
    virtual bool isBoxInfoRequest() const { return false; }

    FormFields dataDic;
    CloudBaseReqProtocol* delegate = nullptr;

protected:
    static std::string getMethod() { return "GET"; }
    void addTokenToDic();
    void setIfPresent(const char* field, const OptText& value) {
        if (value) dataDic[field] = *value;
    }
    // Elements joined by ",".
    static std::string join(const std::vector<std::string>& list);
};

#define CLOUD_REQUEST_NAME(Name) \
    const char* className() const override { return #Name; }
