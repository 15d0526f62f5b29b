// Requests of the box's accounts, session, box information and cloud disk.
// Each request fills its form fields when the client asks for its path; a field held as an
// optional is sent only when set. Passwords and tokens cross plain HTTP: the box offers
// nothing else. Thread: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"

class LoginReq : public CloudBaseReq {
public:
    OptText account;
    OptText password;
    OptText hwid;  // for the answer's handler; never sent
    CLOUD_REQUEST_NAME(LoginReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        setIfPresent("account", account);
        setIfPresent("password", password);
        return "login";
    }
};

class AutoLoginReq : public CloudBaseReq {
public:
    OptText hwid;
    OptText password;
    OptText account;
    CLOUD_REQUEST_NAME(AutoLoginReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setIfPresent("hwid", hwid);
        setIfPresent("password", password);
        setIfPresent("account", account);
        return "auto-login";
    }
};

class LogoutReq : public CloudBaseReq {
public:
    OptText account;
    CLOUD_REQUEST_NAME(LogoutReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setIfPresent("account", account);
        return "logout";
    }
};

class HeartBitReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(HeartBitReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        return "check-token";
    }
};

class ChangePasswordReq : public CloudBaseReq {
public:
    std::string account;
    std::string oldPassword;
    std::string newsPassword;
    CLOUD_REQUEST_NAME(ChangePasswordReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["account"] = account;
        dataDic["old_password"] = oldPassword;
        dataDic["new_password"] = newsPassword;
        return "change-pwd";
    }
};

class CloudBoxInfoReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(CloudBoxInfoReq)
    std::string getHttpMethod() const override { return getMethod(); }
    bool isBoxInfoRequest() const override { return true; }
    std::string getRelativeURLStr() override { return "info"; }
};

class DiskCapReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(DiskCapReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override { return "get-disk"; }
};

class GetCloudDiskStatusReq : public CloudBaseReq {
public:
    OptText account;
    CLOUD_REQUEST_NAME(GetCloudDiskStatusReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        setIfPresent("account", account);
        return "get-samba-vlan-status";
    }
};

class SetCloudDiskStatusReq : public CloudBaseReq {
public:
    bool bEnable = false;
    CLOUD_REQUEST_NAME(SetCloudDiskStatusReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["state"] = bEnable ? "start" : "stop";
        return "set-samba-user-visit-cloud";
    }
};

class SambaUserReq : public CloudBaseReq {
public:
    CLOUD_REQUEST_NAME(SambaUserReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        return "get-samba-user";
    }
};

class SearchSambaUserReq : public CloudBaseReq {
public:
    OptText account;
    CLOUD_REQUEST_NAME(SearchSambaUserReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        setIfPresent("account", account);
        return "search-samba-user";
    }
};

class CreateAccountReq : public CloudBaseReq {
public:
    std::string account;
    std::string password;
    OptText nickName;
    CLOUD_REQUEST_NAME(CreateAccountReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["account"] = account;
        dataDic["password"] = password;
        setIfPresent("nickname", nickName);
        return "create-samba-user";
    }
};

class EditAccountReq : public CloudBaseReq {
public:
    std::string account;
    std::string password;
    OptText nickName;
    CLOUD_REQUEST_NAME(EditAccountReq)
    std::string getHttpMethod() const override { return postMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["account"] = account;
        dataDic["password"] = password;
        setIfPresent("nickname", nickName);
        return "edit-samba-user";
    }
};

class DelSambaUserReq : public CloudBaseReq {
public:
    std::vector<std::string> accounts;
    CLOUD_REQUEST_NAME(DelSambaUserReq)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override {
        addTokenToDic();
        dataDic["accounts"] = join(accounts);
        return "del-samba-user";
    }
};
