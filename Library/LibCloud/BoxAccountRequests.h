// Requests of the box's accounts, session, box information and cloud disk, each a shape and a
// table of form fields (BoxRequest). A field held as an optional is sent only when set.
// Passwords and tokens cross plain HTTP: the box offers nothing else. Thread: main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibCloud/BoxRequest.h"

class LoginReq : public BoxRequest<LoginReq> {
public:
    static constexpr RequestShape kShape{"LoginReq", kPost, "login", kNoToken};
    OptText account;
    OptText password;
    OptText hwid;  // for the answer's handler; never sent
    static constexpr Field kForm[] = {{"account", &LoginReq::account},
                                      {"password", &LoginReq::password}};
};

class AutoLoginReq : public BoxRequest<AutoLoginReq> {
public:
    static constexpr RequestShape kShape{"AutoLoginReq", kPost, "auto-login", kWithToken};
    OptText hwid;
    OptText password;
    OptText account;
    static constexpr Field kForm[] = {{"hwid", &AutoLoginReq::hwid},
                                      {"password", &AutoLoginReq::password},
                                      {"account", &AutoLoginReq::account}};
};

class LogoutReq : public BoxRequest<LogoutReq> {
public:
    static constexpr RequestShape kShape{"LogoutReq", kGet, "logout", kWithToken};
    OptText account;
    static constexpr Field kForm[] = {{"account", &LogoutReq::account}};
};

class HeartBitReq : public BoxRequest<HeartBitReq> {
public:
    static constexpr RequestShape kShape{"HeartBitReq", kGet, "check-token", kWithToken};
};

class ChangePasswordReq : public BoxRequest<ChangePasswordReq> {
public:
    static constexpr RequestShape kShape{"ChangePasswordReq", kPost, "change-pwd", kWithToken};
    std::string account;
    std::string oldPassword;
    std::string newsPassword;
    static constexpr Field kForm[] = {{"account", &ChangePasswordReq::account},
                                      {"old_password", &ChangePasswordReq::oldPassword},
                                      {"new_password", &ChangePasswordReq::newsPassword}};
};

class CloudBoxInfoReq : public BoxRequest<CloudBoxInfoReq> {
public:
    static constexpr RequestShape kShape{"CloudBoxInfoReq", kGet, "info", kNoToken};
    bool isBoxInfoRequest() const override { return true; }
};

class DiskCapReq : public BoxRequest<DiskCapReq> {
public:
    static constexpr RequestShape kShape{"DiskCapReq", kGet, "get-disk", kNoToken};
};

class GetCloudDiskStatusReq : public BoxRequest<GetCloudDiskStatusReq> {
public:
    static constexpr RequestShape kShape{"GetCloudDiskStatusReq", kGet, "get-samba-vlan-status",
                                         kNoToken};
    OptText account;
    static constexpr Field kForm[] = {{"account", &GetCloudDiskStatusReq::account}};
};

class SetCloudDiskStatusReq : public BoxRequest<SetCloudDiskStatusReq> {
public:
    static constexpr RequestShape kShape{"SetCloudDiskStatusReq", kGet,
                                         "set-samba-user-visit-cloud", kWithToken};
    bool bEnable = false;
    static constexpr Field kForm[] = {
        {.wire = "state", .member = &SetCloudDiskStatusReq::bEnable, .yesNo = {"start", "stop"}}};
};

class SambaUserReq : public BoxRequest<SambaUserReq> {
public:
    static constexpr RequestShape kShape{"SambaUserReq", kGet, "get-samba-user", kWithToken};
};

class SearchSambaUserReq : public BoxRequest<SearchSambaUserReq> {
public:
    static constexpr RequestShape kShape{"SearchSambaUserReq", kGet, "search-samba-user",
                                         kWithToken};
    OptText account;
    static constexpr Field kForm[] = {{"account", &SearchSambaUserReq::account}};
};

// Creating and editing a cloud-disk account: the same fields under two paths.
template <class R>
class SambaAccountReq : public BoxRequest<R> {
public:
    using Field = FormField<R>;
    std::string account;
    std::string password;
    OptText nickName;
    static constexpr Field kForm[] = {
        {"account", &R::account}, {"password", &R::password}, {"nickname", &R::nickName}};
};

class CreateAccountReq : public SambaAccountReq<CreateAccountReq> {
public:
    static constexpr RequestShape kShape{"CreateAccountReq", kPost, "create-samba-user",
                                         kWithToken};
};

class EditAccountReq : public SambaAccountReq<EditAccountReq> {
public:
    static constexpr RequestShape kShape{"EditAccountReq", kPost, "edit-samba-user", kWithToken};
};

class DelSambaUserReq : public BoxRequest<DelSambaUserReq> {
public:
    static constexpr RequestShape kShape{"DelSambaUserReq", kGet, "del-samba-user", kWithToken};
    std::vector<std::string> accounts;
    static constexpr Field kForm[] = {
        {.wire = "accounts", .member = &DelSambaUserReq::accounts, .evenEmpty = true}};
};
