// Answer models: the mapping rule (numbers and texts either way, absent keys), the wire names
// the box spells its own way, and the archive of the website lists.
#include <gtest/gtest.h>

#include <string>

#include "Library/LibCloud/CloudModels.h"
#include "Library/LibCloud/JsonText.h"

namespace {

Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_EQ(cloudjson::readJson(text, text.size(), v), cloudjson::JsonError::None) << text;
    return v;
}

std::string Nested(unsigned depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(CloudJson, ReaderGivesAReasonInsteadOfThrowing) {
    using cloudjson::JsonError;
    struct Case {
        const char* name;
        std::string text;
        size_t cap;
        JsonError asValue;
        JsonError asObject;
    } cases[] = {
        {"object", R"({"errorcode":0})", 100, JsonError::None, JsonError::None},
        {"at the cap", R"({"a":1})", 7, JsonError::None, JsonError::None},
        {"over the cap", R"({"a":12})", 7, JsonError::TooLarge, JsonError::TooLarge},
        {"array root", "[1]", 100, JsonError::None, JsonError::NotObject},
        {"number root", "7", 100, JsonError::None, JsonError::NotObject},
        {"not json", "<html>", 100, JsonError::Malformed, JsonError::Malformed},
        {"empty", "", 100, JsonError::Malformed, JsonError::Malformed},
        {"deepest allowed", Nested(cloudjson::kMaxJsonDepth), 1000, JsonError::None,
         JsonError::NotObject},
        {"one too deep", Nested(cloudjson::kMaxJsonDepth + 1), 1000, JsonError::TooDeep,
         JsonError::TooDeep},
        {"1001 open brackets", std::string(1001, '['), 2000, JsonError::TooDeep,
         JsonError::TooDeep},
        {"deep inside an object", R"({"a":)" + std::string(5000, '['), 10000, JsonError::TooDeep,
         JsonError::TooDeep},
    };
    for (const Case& c : cases) {
        Json::Value v(7);
        EXPECT_EQ(cloudjson::readJson(c.text, c.cap, v), c.asValue) << c.name;
        if (c.asValue != JsonError::None) EXPECT_TRUE(v.isNull()) << c.name;
        EXPECT_EQ(cloudjson::readJsonObject(c.text, c.cap, v), c.asObject) << c.name;
        EXPECT_EQ(v.isObject(), c.asObject == JsonError::None) << c.name;
    }
}

TEST(CloudModels, DeviceAnswerRenamesOnlinenumAndOnlyYIsYes) {
    DeviceMgrResp r = DeviceMgrResp::fromJson(Parse(R"({"errorcode":0,"total":"3","onlinenum":7,
        "list":[{"name":"a","is_online":"Y"},{"is_online":"N"},{"is_online":"0"},{},5]})"));
    EXPECT_EQ(r.errorcode, "0");
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.deviceStatusVersion, 7);
    ASSERT_TRUE(r.list);
    ASSERT_EQ(r.list->size(), 4u);  // the non-object element is skipped
    EXPECT_TRUE(DeviceData::isYes((*r.list)[0].is_online));
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(DeviceData::isYes((*r.list)[i].is_online)) << i;
    EXPECT_FALSE((*r.list)[0].toJson().isMember("onlinenum"));
}

TEST(CloudModels, ListAnswerEmptyAbsentOrNull) {
    EXPECT_TRUE(WhiteListResp::fromJson(Parse(R"({"list":[]})")).list->empty());
    EXPECT_FALSE(WhiteListResp::fromJson(Parse(R"({"total":1})")).list);
    EXPECT_FALSE(WhiteListResp::fromJson(Parse(R"({"list":null})")).list);
    EXPECT_FALSE(WhiteListResp::fromJson(Parse(R"([1,2])")).list);
    WhiteListResp r = WhiteListResp::fromJson(
        Parse(R"({"total":2,"pageMax":"x","list":[{"name":"n","url":"u"}]})"));
    EXPECT_EQ(r.pageMax, 0);
    EXPECT_EQ((*r.list)[0]->url, "u");
}

TEST(CloudModels, SambaAccountUsesItsOwnKeys) {
    SMBAccountInfo a = SMBAccountInfo::fromJson(
        Parse(R"({"Name":"s1","Nickname":"S","Type":"1","Password":"p","Filesize":"1.5 MB"})"));
    EXPECT_EQ(a.name, "s1");
    EXPECT_EQ(a.fileSizeStr, "1.5 MB");
    EXPECT_EQ(a.noConvertFileSize, 0);
    EXPECT_EQ(SMBAccountInfo::fromJson(Parse(R"({"NoCovertFilesize":"2048"})")).noConvertFileSize,
              2048);
}

TEST(CloudModels, ClassMemberLeavesAbsentValuesOut) {
    ClassMember m{std::string("kim"), std::nullopt, std::string("aa")};
    Json::Value json = m.toJson();
    EXPECT_EQ(json.size(), 2u);
    EXPECT_FALSE(json.isMember("ip"));
    EXPECT_EQ(ClassMember::fromJson(json).userName, "kim");
}

TEST(CloudModels, WebsiteListArchiveKeepsOrderAndFields) {
    ListData::registerArchiveClass();
    auto a = ListData::fromJson(Parse(R"({"name":"A","url":"a.test"})"));
    fnd::Data data = NSKeyedArchiver::archivedDataWithRootObject(a.get());
    ASSERT_FALSE(data.empty());
    auto back = fnd::cast<ListData>(NSKeyedUnarchiver::unarchiveObjectWithData(data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "A");
    EXPECT_EQ(back->url, "a.test");
}

}  // namespace
