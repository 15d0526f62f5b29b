// Box requests without the network: every request class's path, method and exact form
// fields, with the token where the box wants it; the class-model upload's JSON.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "Library/LibCloud/CMSDataModelMgr.h"
#include "Library/LibCloud/JsonText.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibCloud/RequestCases.h"

namespace {

using namespace cloudtest;

class BoxRequests : public fnd::test::MainLoopTest {};

std::string TypeName(const CloudBaseReq& request) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(request).name(), nullptr, nullptr, &status);
    std::string out = status == 0 ? name : "?";
    free(name);
    return out;
}

TEST_F(BoxRequests, EveryRequestsPathMethodAndExactFields) {
    QZHttpRequest::sharedInstance().setToken(kToken);
    for (const RequestCase& c : Cases()) {
        auto request = c.make();
        EXPECT_EQ(request->className(), TypeName(*request)) << c.name;
        EXPECT_EQ(request->getHttpMethod(), c.method) << c.name;
        EXPECT_EQ(request->getRelativeURLStr(), c.path) << c.name;
        EXPECT_EQ(request->dataDic, c.fields) << c.name;
    }
}

TEST_F(BoxRequests, ClassModelUploadCarriesMembersAsJsonWithoutToken) {
    QZHttpRequest::sharedInstance().setToken(kToken);
    CMSDataModelMgr upload;
    upload.dealType = 2;
    upload.memberList = {{std::string("kim"), std::string("10.0.0.5"), std::nullopt}};
    EXPECT_EQ(upload.getRelativeURLStr(), "cms/operate-student");
    ASSERT_EQ(upload.dataDic.size(), 1u);
    Json::Value data;
    ASSERT_EQ(cloudjson::readJsonObject(upload.dataDic["data"], 4096, data),
              cloudjson::JsonError::None);
    EXPECT_EQ(data["dealType"].asInt(), 2);
    ASSERT_EQ(data["memberList"].size(), 1u);
    EXPECT_EQ(data["memberList"][0]["ip"].asString(), "10.0.0.5");
    EXPECT_FALSE(data["memberList"][0].isMember("mac"));
    EXPECT_EQ(data.size(), 2u);
}

}  // namespace

namespace {

TEST(BoxClientSettings, ProductionConstants) {
    const QZHttpRequest::Settings production;
    EXPECT_EQ(production.defaultIpAddr, "192.168.1.1");
    EXPECT_DOUBLE_EQ(production.timeoutSeconds, 30.0);
    EXPECT_DOUBLE_EQ(production.heartBeatSeconds, 15.0);
    EXPECT_FALSE(production.boxInfoHost.empty());
}

}  // namespace
