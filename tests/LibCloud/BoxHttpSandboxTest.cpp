// The box client against the simulated box in the sandbox: every request as the box receives
// it, the login-token-heart-beat session and its end, error dispatch, time-outs, address
// changes, and logs free of tokens and passwords.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/BoxPolicyRequests.h"
#include "Library/LibCloud/CMSDataModelMgr.h"
#include "Library/LibCloud/CirraneErrorCode.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/HttpTransport.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/LibCloud/CloudTestSupport.h"
#include "tests/LibCloud/RequestCases.h"
#include "tests/support/NetSandbox.h"
#include "tools/cloudbox-sim/CloudBoxHttp.h"

namespace box_http_sandbox_test {

using namespace cloudtest;

constexpr double kWaitSeconds = 10;  // real-time bound on each wait for the network

class Recorder : public CloudBaseReqProtocol {
public:
    void httpRespWithReqObjResponseObj(CloudBaseReq* r, const Json::Value& answer) override {
        calls.push_back(std::string("ok ") + r->className());
        last = answer;
    }
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq*, int64_t code,
                                           const std::string& message) override {
        calls.push_back("error " + std::to_string(code) + " " + message);
    }
    void httpNetworkError(CloudBaseReq* r) override {
        calls.push_back(std::string("network ") + r->className());
    }
    std::vector<std::string> calls;
    Json::Value last;
};

class TokenHandler : public Recorder {
public:
    bool implementsTokenHasInvalided() const override { return true; }
    void tokenHasInvalided() override { calls.push_back("token invalid"); }
};

// The loop reads its clock after the test, so every test's clock stays to the end.
fnd::VirtualClock& KeptClock() {
    static auto* clocks = new std::vector<std::unique_ptr<fnd::VirtualClock>>;
    clocks->push_back(std::make_unique<fnd::VirtualClock>());
    return *clocks->back();
}

// The sandbox first (before the client's worker), then a main loop on a virtual clock, a
// private settings folder and the box with its HTTP interface on ports 80 and 8080.
struct Sandbox {
    sandbox::SandboxNetwork network;
    fnd::VirtualClock& clock = KeptClock();
    TempFolder folder;
    const sandbox::SandboxHost& host = network.AddHost();
    std::unique_ptr<CloudBoxHttp> box;
    std::unique_ptr<CloudBoxHttp> boxOnPort;

    Sandbox() {
        fnd::MainLoop::initialize(&clock);
        fnd::AppPaths::useTestRoot(folder.path());
        NSUserDefaults::resetStandardUserDefaults();
        NSBundle::setMainBundlePath(std::string(CLASSROOM_SOURCE_DIR) + "/Resources");
        CloudBoxHttpState state;
        state.box = MakeBox("BOXH", host.address);
        state.accounts["t1"] = {"secret-pw", "teacher"};
        state.token = kToken;
        box = std::make_unique<CloudBoxHttp>(state);
        boxOnPort = std::make_unique<CloudBoxHttp>(state);
        {
            sandbox::ScopedHostNetns inside(host);
            EXPECT_TRUE(box->Start(host.address, 80));
            EXPECT_TRUE(boxOnPort->Start(host.address, 8080));
        }
        QZHttpRequest::Settings settings;
        settings.boxInfoHost = host.address;
        // Sanitized runs on a busy machine answer slowly: the deadline is far beyond any real
        // answer, and the time-out case holds its answer instead of racing the deadline.
        settings.timeoutSeconds = kWaitSeconds / 2;
        QZHttpRequest::configure(settings);
        client().restartTransportForTesting();
        client().resetRequestIP(host.address);
        client().stopHeartBit();
    }
    ~Sandbox() { client().restartTransportForTesting(); }
    static QZHttpRequest& client() { return QZHttpRequest::sharedInstance(); }
};

// Serves the main loop until pred holds; a failure names what it waited for.
testing::AssertionResult WaitFor(const std::string& what, const std::function<bool()>& pred) {
    if (fnd::MainLoop::runUntil(pred, kWaitSeconds)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << kWaitSeconds << " s for " << what;
}

// Captures what the logs print; a failed assertion leaves early, and what was captured is
// printed then, so the rest of the run's output is not lost with it.
class CapturedStdout {
public:
    CapturedStdout() { testing::internal::CaptureStdout(); }
    ~CapturedStdout() {
        if (!m_taken) std::fputs(testing::internal::GetCapturedStdout().c_str(), stdout);
    }
    std::string take() {
        m_taken = true;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool m_taken = false;
};

class CloudBoxHttpSandbox : public sandbox::NetTest {};

TEST_F(CloudBoxHttpSandbox, EveryRequestReachesTheBoxAsBuilt) {
    Sandbox sandbox;
    Sandbox::client().setToken(kToken);
    Recorder delegate;
    const std::vector<RequestCase> cases = Cases();
    // One at a time, so the box's logout (which drops its token) comes back before the next.
    auto sendAndWait = [&](std::shared_ptr<CloudBaseReq> request, bool upload) {
        const size_t before = delegate.calls.size();
        request->delegate = &delegate;
        if (upload) {
            Sandbox::client().sendCMSDataModel(std::static_pointer_cast<CMSDataModelMgr>(request));
        } else {
            Sandbox::client().sendReqWithBody(request);
        }
        EXPECT_TRUE(WaitFor("the answer", [&] { return delegate.calls.size() > before; }))
            << request->className();
        auto state = sandbox.box->State();
        state.token = kToken;
        sandbox.box->SetState(state);
    };
    for (const RequestCase& c : cases) sendAndWait(c.make(), false);
    sendAndWait(std::make_shared<CloudBoxInfoReq>(), false);
    auto upload = std::make_shared<CMSDataModelMgr>();
    upload->memberList = {{std::string("kim"), std::string("10.0.0.5"), std::string("aa")}};
    sendAndWait(upload, true);
    ASSERT_EQ(delegate.calls.size(), cases.size() + 2) << testing::PrintToString(delegate.calls);
    for (const std::string& call : delegate.calls)
        EXPECT_EQ(call.find("network"), std::string::npos) << call;

    // Sent one at a time: the records follow the cases. A GET's fields travel in the address
    // only, a POST's in its form body only, each form-encoded and so marked.
    const std::vector<SimRecord> records = sandbox.box->Records();
    ASSERT_EQ(records.size(), cases.size() + 2);
    const std::string formType = "application/x-www-form-urlencoded";
    for (size_t i = 0; i < cases.size(); ++i) {
        const RequestCase& c = cases[i];
        const SimRecord& r = records[i];
        const bool post = std::string(c.method) == "POST";
        EXPECT_EQ(r.path, std::string("/cloud/") + c.path) << c.name;
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.query, post ? FormFields{} : c.fields) << c.name;
        EXPECT_EQ(r.body, post ? c.fields : FormFields{}) << c.name;
        EXPECT_EQ(r.contentType, formType) << c.name;
        if (!post) EXPECT_EQ(r.bodyText, "") << c.name;
    }
    auto sent = [&](const char* name) {
        for (size_t i = 0; i < cases.size(); ++i) {
            if (std::string(cases[i].name) == name) return records[i];
        }
        ADD_FAILURE() << name;
        return SimRecord{};
    };
    EXPECT_EQ(sent("login-escaped").bodyText, "account=t%261&password=p%26w%3D%2B%C3%A9");
    EXPECT_EQ(records[cases.size()].path, "/cloud/info");
    EXPECT_EQ(records.back().path, "/cms/operate-student");
    EXPECT_EQ(records.back().query.size(), 1u);
    EXPECT_TRUE(records.back().body.empty());
    EXPECT_NE(sandbox.box->State().lastCmsData.find("\"userName\":\"kim\""), std::string::npos);
    EXPECT_EQ(Sandbox::client().requestsInFlight(), 0u);
}

TEST_F(CloudBoxHttpSandbox, LoginHeartBeatTokenInvalidAndLogoutLeaveNoSecretInLogs) {
    Sandbox sandbox;
    Log::setLogLevel(5);
    for (unsigned m = 0; m < Log::kModuleCount; ++m) Log::setModuleEnabled(m, true);
    CapturedStdout captured;

    Recorder delegate;
    auto login = std::make_shared<LoginReq>();
    login->account = "t1";
    login->password = "secret-pw";
    login->delegate = &delegate;
    Sandbox::client().sendReqWithBody(login);
    ASSERT_TRUE(WaitFor("the login answer", [&] { return delegate.calls.size() == 1; }));
    ASSERT_EQ(delegate.calls[0], "ok LoginReq");
    const std::string token = delegate.last["token"].asString();
    Sandbox::client().setToken(token);
    Sandbox::client().startHeartBit();
    Sandbox::client().startHeartBit();  // no second timer

    auto beats = [&] {
        size_t n = 0;
        for (const SimRecord& r : sandbox.box->Records()) n += r.path == "/cloud/check-token";
        return n;
    };
    fnd::MainLoop::advance(14.9);
    fnd::MainLoop::runUntilIdle();
    EXPECT_EQ(beats(), 0u);
    fnd::MainLoop::advance(0.1);
    ASSERT_TRUE(WaitFor("the first heart beat at the box", [&] { return beats() == 1; }));
    fnd::MainLoop::advance(15);
    ASSERT_TRUE(WaitFor("the second heart beat at the box", [&] { return beats() == 2; }));
    EXPECT_EQ(sandbox.box->Records().back().query.at("token"), token);

    // The box drops the token: the next beat stops the heart beat and tells the screens.
    int invalidPosts = 0;
    auto observer = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kTokenInvalidNoti, nullptr, nullptr, [&](NSNotification*) { ++invalidPosts; });
    auto state = sandbox.box->State();
    state.token = "other";
    sandbox.box->SetState(state);
    // Two beats in flight, as when a beat leaves before the previous one's answer: both are
    // refused, and the screens hear it once.
    Sandbox::client().sendReqWithBody(std::make_shared<HeartBitReq>());
    fnd::MainLoop::advance(15);
    ASSERT_TRUE(WaitFor("both refusals", [&] {
        return invalidPosts >= 1 && Sandbox::client().requestsInFlight() == 0;
    }));
    EXPECT_EQ(invalidPosts, 1);
    EXPECT_FALSE(Sandbox::client().isHeartBeatRunning());

    // A delegate that handles it itself hears it instead of the notification.
    TokenHandler handler;
    auto locked = std::make_shared<BoxLockStatusReq>();
    locked->delegate = &handler;
    Sandbox::client().sendReqWithBody(locked);
    ASSERT_TRUE(
        WaitFor("the delegate's token-invalid call", [&] { return handler.calls.size() == 1; }));
    EXPECT_EQ(handler.calls[0], "token invalid");
    EXPECT_EQ(invalidPosts, 1);

    // Refused for a token that a renewal replaced while the request was out: the notification
    // says so and the renewed session's heart beat keeps going.
    SimScript hold;
    hold.hold = true;
    sandbox.box->Script("/cloud/get-equip-lock-state", hold);
    bool stale = false;
    auto staleObserver =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            kTokenInvalidNoti, nullptr, nullptr, [&](NSNotification* note) {
                stale = note->userInfo().at(kTokenInvalidStaleKey).toBool();
            });
    Sandbox::client().sendReqWithBody(std::make_shared<BoxLockStatusReq>());
    ASSERT_TRUE(WaitFor("the held request at the box", [&] {
        return !sandbox.box->Records().empty() &&
               sandbox.box->Records().back().path == "/cloud/get-equip-lock-state";
    }));
    Sandbox::client().setToken(std::string("renewed"));
    Sandbox::client().startHeartBit();
    sandbox.box->Release("/cloud/get-equip-lock-state");
    ASSERT_TRUE(WaitFor("the stale refusal", [&] { return invalidPosts == 2; }));
    EXPECT_TRUE(stale);
    EXPECT_TRUE(Sandbox::client().isHeartBeatRunning());
    sandbox.box->ClearScripts();

    // Samba accounts: a password sent in a form and "Password" in an answer.
    state.token = token;
    sandbox.box->SetState(state);
    Sandbox::client().setToken(token);
    Recorder samba;
    auto create = std::make_shared<CreateAccountReq>();
    create->account = "s1";
    create->password = "samba-secret";
    create->delegate = &samba;
    Sandbox::client().sendReqWithBody(create);
    ASSERT_TRUE(WaitFor("the account creation answer", [&] { return samba.calls.size() == 1; }));
    auto users = std::make_shared<SambaUserReq>();
    users->delegate = &samba;
    Sandbox::client().sendReqWithBody(users);
    ASSERT_TRUE(WaitFor("the account list answer", [&] { return samba.calls.size() == 2; }));
    EXPECT_EQ(samba.last["list"][0]["Password"].asString(), "samba-secret");

    // Logout leaves with the token, then the session forgets it.
    DataCenter::sharedInstance().setAccountNamePassword(std::string("t1"),
                                                        std::string("secret-pw"));
    Sandbox::client().startHeartBit();
    Recorder out;
    auto logout = std::make_shared<LogoutReq>();
    logout->delegate = &out;
    Sandbox::client().logout(logout);
    EXPECT_EQ(Sandbox::client().getToken(), "");
    EXPECT_FALSE(Sandbox::client().isHeartBeatRunning());
    EXPECT_FALSE(DataCenter::sharedInstance().getAccountPassword());
    ASSERT_TRUE(WaitFor("the logout answer", [&] { return out.calls.size() == 1; }));
    EXPECT_EQ(out.calls[0], "ok LogoutReq");
    EXPECT_EQ(sandbox.box->Records().back().query.at("token"), token);

    const std::string logs = captured.take();
    Log::setLogLevel(0);
    EXPECT_NE(logs.find("reqUrl:"), std::string::npos);
    EXPECT_EQ(logs.find(token), std::string::npos);
    EXPECT_EQ(logs.find("secret-pw"), std::string::npos);
    EXPECT_EQ(logs.find("samba-secret"), std::string::npos);
    EXPECT_EQ(logs.find("token="), std::string::npos);  // never a query string
}

// A heart beat still at the box when the teacher logs out and in again: its late "token
// invalid" belongs to the ended session and must touch neither the new heart beat nor
// start a re-login.
TEST_F(CloudBoxHttpSandbox, LateAnswerOfAnEndedSessionIsDropped) {
    Sandbox sandbox;
    QZHttpRequest::Settings settings = QZHttpRequest::settings();
    settings.timeoutSeconds = 2 * kWaitSeconds;  // the held beat must answer, not time out
    QZHttpRequest::configure(settings);
    int invalidPosts = 0;
    auto observer = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        kTokenInvalidNoti, nullptr, nullptr, [&](NSNotification*) { ++invalidPosts; });
    auto beats = [&] {
        size_t n = 0;
        for (const SimRecord& r : sandbox.box->Records()) n += r.path == "/cloud/check-token";
        return n;
    };
    Recorder delegate;
    auto logIn = [&] {
        auto login = std::make_shared<LoginReq>();
        login->account = "t1";
        login->password = "secret-pw";
        login->delegate = &delegate;
        delegate.calls.clear();
        Sandbox::client().sendReqWithBody(login);
        ASSERT_TRUE(WaitFor("the login answer", [&] { return delegate.calls.size() == 1; }));
        ASSERT_EQ(delegate.calls[0], "ok LoginReq");
        Sandbox::client().setToken(delegate.last["token"].asString());
        Sandbox::client().startHeartBit();
    };

    logIn();
    sandbox.box->Script("/cloud/check-token", {std::nullopt, 0, false, true});
    fnd::MainLoop::advance(settings.heartBeatSeconds);
    ASSERT_TRUE(WaitFor("the beat at the box", [&] { return beats() == 1; }));

    auto logout = std::make_shared<LogoutReq>();
    logout->delegate = &delegate;
    delegate.calls.clear();
    Sandbox::client().logout(logout);
    ASSERT_TRUE(WaitFor("the logout answer", [&] { return delegate.calls.size() == 1; }));
    logIn();
    const size_t dropped = Sandbox::client().droppedAnswers();

    sandbox.box->ClearScripts();
    sandbox.box->Release("/cloud/check-token");  // answers 3: its token ended with the logout
    ASSERT_TRUE(WaitFor("the late answer", [&] {
        return Sandbox::client().droppedAnswers() == dropped + 1 || invalidPosts > 0 ||
               !Sandbox::client().isHeartBeatRunning();
    }));
    ASSERT_TRUE(Sandbox::client().isHeartBeatRunning());
    EXPECT_EQ(invalidPosts, 0);

    // The new session's own beat is answered and dispatched as usual.
    fnd::MainLoop::advance(settings.heartBeatSeconds);
    ASSERT_TRUE(WaitFor("the new beat's answer",
                        [&] { return beats() == 2 && Sandbox::client().requestsInFlight() == 0; }));
    EXPECT_TRUE(Sandbox::client().isHeartBeatRunning());
    EXPECT_EQ(invalidPosts, 0);

    // A logout whose token the box already dropped: "token invalid" to the logout itself
    // must not start a re-login either.
    auto state = sandbox.box->State();
    state.token = "other";
    sandbox.box->SetState(state);
    auto late = std::make_shared<LogoutReq>();
    late->delegate = &delegate;
    Sandbox::client().logout(late);
    ASSERT_TRUE(WaitFor("the second logout's answer",
                        [&] { return Sandbox::client().requestsInFlight() == 0; }));
    EXPECT_EQ(invalidPosts, 0);
}

TEST_F(CloudBoxHttpSandbox, AnswersAreDispatchedByErrorcode) {
    Sandbox sandbox;
    Sandbox::client().setToken(kToken);
    struct Case {
        const char* name;
        SimScript script;
        std::string expected;
    } cases[] = {
        {"no errorcode", {R"({"total":1})"}, "ok StrategyModeReq"},
        {"null list", {R"({"errorcode":0,"list":null})"}, "ok StrategyModeReq"},
        {"listed code",
         {R"({"errorcode":1056773,"message":"box text"})"},
         "error 1056773 " + CirraneErrorCode::getMessageWithErrorCode(0x102004).value_or("?")},
        {"unknown code", {R"({"errorcode":8,"message":"box text"})"}, "error 8 box text"},
        {"unknown code without message", {R"({"errorcode":"9"})"}, "error 9 "},
        {"not json", {"<html>"}, "network StrategyModeReq"},
        {"too deep", {std::string(1001, '[')}, "network StrategyModeReq"},
        {"too deep inside an object",
         {R"({"errorcode":0,"list":)" + std::string(1001, '[')},
         "network StrategyModeReq"},
        {"not an object", {R"([{"errorcode":0}])"}, "network StrategyModeReq"},
        {"over the size cap",
         {R"({"errorcode":0,"x":")" + std::string(HttpTransport::kMaxAnswerBytes, 'x') + "\"}"},
         "network StrategyModeReq"},
        {"closed", {std::nullopt, 0, true}, "network StrategyModeReq"},
        {"time-out", {R"({"errorcode":0})", 0, false, true}, "network StrategyModeReq"},
    };
    std::vector<bool> activity;  // the network-activity mark, on at each send, off at each end
    QZHttpRequest::Settings settings = QZHttpRequest::settings();
    settings.networkActivity = [&activity](bool visible) { activity.push_back(visible); };
    QZHttpRequest::configure(settings);
    for (const Case& c : cases) {
        sandbox.box->Script("/cloud/strategy-mode", c.script);
        if (c.script.hold) {  // a short deadline, since the answer waits for it
            settings.timeoutSeconds = 0.5;
            QZHttpRequest::configure(settings);
        }
        Recorder delegate;
        auto request = std::make_shared<StrategyModeReq>();
        request->delegate = &delegate;
        activity.clear();
        Sandbox::client().sendReqWithBody(request);
        EXPECT_EQ(activity, std::vector<bool>{true}) << c.name;
        ASSERT_TRUE(WaitFor("the answer or failure", [&] { return !delegate.calls.empty(); }))
            << c.name;
        EXPECT_EQ(delegate.calls[0], c.expected) << c.name;
        EXPECT_EQ(activity, (std::vector<bool>{true, false})) << c.name;
    }
    settings.networkActivity = nullptr;
    QZHttpRequest::configure(settings);
    EXPECT_EQ(Sandbox::client().requestsInFlight(), 0u);
}

TEST_F(CloudBoxHttpSandbox, AddressChangesAndDroppedDelegates) {
    Sandbox sandbox;
    Sandbox::client().setToken(kToken);
    sandbox.box->Script("/cloud/get-equip-lock-state", {R"({"errorcode":0})", 0.3});
    Recorder gone;
    auto slow = std::make_shared<BoxLockStatusReq>();
    slow->delegate = &gone;
    Sandbox::client().sendReqWithBody(slow);
    fnd::MainLoop::runUntilIdle();  // it leaves
    Sandbox::client().resetRequestIP(sandbox.host.address);
    EXPECT_EQ(Sandbox::client().requestsInFlight(), 0u);
    ASSERT_TRUE(WaitFor("the dropped request at the box",
                        [&] { return sandbox.box->Records().size() == 1; }));

    Sandbox::client().setIpAddrPort(sandbox.host.address, std::string("8080"));
    EXPECT_EQ(CommonUtils::getIpAddr(), sandbox.host.address + ":8080");
    Recorder delegate;
    auto flag = std::make_shared<DeviceStatusFlagReq>();
    flag->delegate = &delegate;
    Sandbox::client().sendReqWithBody(flag);
    auto info = std::make_shared<CloudBoxInfoReq>();  // the fixed box-info address, port 80
    info->delegate = &delegate;
    Sandbox::client().sendReqWithBody(info);
    ASSERT_TRUE(WaitFor("both answers", [&] { return delegate.calls.size() == 2; }));
    EXPECT_EQ(sandbox.boxOnPort->Records().size(), 1u);
    EXPECT_EQ(sandbox.box->Records().back().path, "/cloud/info");
    EXPECT_TRUE(gone.calls.empty());
    Sandbox::client().setIpAddrPort(sandbox.host.address, std::string());
    EXPECT_EQ(CommonUtils::getIpAddr(), sandbox.host.address);
}

// A request whose method is written as the caller likes.
class MethodProbe : public CloudBaseReq {
public:
    explicit MethodProbe(std::string method) : m_method(std::move(method)) {}
    std::string getRelativeURLStr() override { return "get-station-flag"; }
    std::string getHttpMethod() const override { return m_method; }
    const char* className() const override { return "MethodProbe"; }

private:
    std::string m_method;
};

TEST_F(CloudBoxHttpSandbox, MethodsIgnoreCaseAndADelegateThatLeavesHearsNothing) {
    Sandbox sandbox;
    Recorder stays;
    Recorder leaves;
    for (const char* method : {"Get", "post", "PUT"}) {
        auto request = std::make_shared<MethodProbe>(method);
        request->delegate = &stays;
        Sandbox::client().sendReqWithBody(request);
    }
    ASSERT_TRUE(WaitFor("the GET and POST answers", [&] { return stays.calls.size() == 2; }));
    EXPECT_EQ(stays.calls, (std::vector<std::string>{"ok MethodProbe", "ok MethodProbe"}));
    std::vector<std::string> methods;
    for (const SimRecord& r : sandbox.box->Records()) methods.push_back(r.method);
    std::sort(methods.begin(), methods.end());
    EXPECT_EQ(methods, (std::vector<std::string>{"GET", "POST"}));
    EXPECT_EQ(Sandbox::client().requestsInFlight(), 1u) << "PUT stays listed, unsent";

    sandbox.box->Script("/cloud/get-station-flag", {R"({"errorcode":0})", 0.3});
    auto first = std::make_shared<DeviceStatusFlagReq>();
    first->delegate = &leaves;
    auto second = std::make_shared<DeviceStatusFlagReq>();
    second->delegate = &stays;
    Sandbox::client().sendReqWithBody(first);
    Sandbox::client().sendReqWithBody(second);
    Sandbox::client().removeDelegateForReqBody(&leaves);
    ASSERT_TRUE(WaitFor("the kept delegate's answer", [&] { return stays.calls.size() == 3; }));
    ASSERT_TRUE(WaitFor("only the unsent PUT in flight",
                        [&] { return Sandbox::client().requestsInFlight() == 1; }));
    EXPECT_TRUE(leaves.calls.empty());

    // A box-info probe belongs to no session, and its delegate may leave as well.
    Recorder probeLeaves;
    Recorder probeStays;
    auto probe = std::make_shared<CloudBoxInfoReq>();
    probe->delegate = &probeLeaves;
    Sandbox::client().reqApInfoWithIp(probe, sandbox.host.address);
    Sandbox::client().removeDelegateForReqBody(&probeLeaves);
    auto kept = std::make_shared<CloudBoxInfoReq>();
    kept->delegate = &probeStays;
    Sandbox::client().reqApInfoWithIp(kept, sandbox.host.address);
    auto probes = [&] {
        size_t n = 0;
        for (const SimRecord& r : sandbox.box->Records()) n += r.path == "/cloud/info";
        return n;
    };
    ASSERT_TRUE(WaitFor("both probes answered",
                        [&] { return probes() == 2 && probeStays.calls.size() == 1; }));
    fnd::MainLoop::runUntilIdle();
    EXPECT_TRUE(probeLeaves.calls.empty());
    Sandbox::client().resetRequestIP(sandbox.host.address);
    EXPECT_EQ(Sandbox::client().requestsInFlight(), 0u);
}

TEST_F(CloudBoxHttpSandbox, InterfaceAddressAndMacOfTheConfiguredInterface) {
    Sandbox sandbox;
    sandbox::ScopedHostNetns inside(sandbox.host);
    EXPECT_EQ(CommonUtils::getIPAddress(true), sandbox.host.address);
    const auto& m = sandbox.host.mac;
    char mac[32];
    snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    EXPECT_EQ(CommonUtils::macAddress(), std::string(mac));
    auto all = CommonUtils::getIPAddresses();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->count("lo/ipv4"), 1u);
}

// A short test stops its box right after starting it, maybe before the listener runs; the
// stop must still end the listener. Cycled on a thread so a stop that never ends fails here.
TEST_F(CloudBoxHttpSandbox, ABoxStoppedRightAfterItsStartEnds) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost host = network.AddHost();
    constexpr int kCycles = 20;
    auto finished = std::make_shared<std::atomic<int>>(0);
    std::promise<bool> allStarted;
    std::future<bool> result = allStarted.get_future();
    std::thread cycling([host, finished, done = std::move(allStarted)]() mutable {
        sandbox::ScopedHostNetns inside(host);
        bool started = true;
        for (int i = 0; i < kCycles && started; ++i) {
            CloudBoxHttp box{CloudBoxHttpState{}};
            started = box.Start(host.address, 80);
            box.Stop();
            ++*finished;
        }
        done.set_value(started);
    });
    if (result.wait_for(std::chrono::duration<double>(kWaitSeconds)) != std::future_status::ready) {
        cycling.detach();  // stuck in a stop: leave it, the failure says where
        FAIL() << "waited " << kWaitSeconds << " s for " << kCycles
               << " start-stop cycles of a box; the stop of cycle " << *finished + 1
               << " never returned";
    }
    cycling.join();
    EXPECT_TRUE(result.get()) << "a box did not start at cycle " << *finished;
}

}  // namespace box_http_sandbox_test
