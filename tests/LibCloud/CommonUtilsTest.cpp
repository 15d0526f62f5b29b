// Cloud utilities: the box-address setting, the box passwords, the website-list archives,
// the size texts, the input rules and the model names.
#include <gtest/gtest.h>

#include <string>

#include "Library/LibCloud/AccountStore.h"
#include "Library/LibCloud/CloudMulticast.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibCloud/CloudTestSupport.h"

namespace {

class CloudUtils : public fnd::test::MainLoopTest {};

TEST_F(CloudUtils, IpAddrIgnoresEmptyAndKeepsLatest) {
    EXPECT_FALSE(CommonUtils::getIpAddr());
    CommonUtils::saveIpAddr(std::string());
    EXPECT_FALSE(CommonUtils::getIpAddr());
    CommonUtils::saveIpAddr(std::string("10.0.0.2:8080"));
    CommonUtils::saveIpAddr(std::nullopt);
    EXPECT_EQ(CommonUtils::getIpAddr(), "10.0.0.2:8080");
}

TEST_F(CloudUtils, WebsiteListsArchiveInOrderAndSkipKnownAddresses) {
    CommonUtils::saveWhiteListUrl(std::string("B"), std::string("b.test"));
    CommonUtils::saveWhiteListUrl(std::string("A"), std::string("a.test"));
    CommonUtils::saveWhiteListUrl(std::string("again"), std::string("b.test"));
    CommonUtils::saveWhiteListUrl(std::string("none"), std::string());
    NSUserDefaults::resetStandardUserDefaults();  // read back from the file
    auto list = CommonUtils::websitesForKey("whiteList");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "B");
    EXPECT_EQ(list[1]->url, "a.test");
    EXPECT_TRUE(CommonUtils::websitesForKey("blackList").empty());
    CommonUtils::saveBlackList({list[1]});
    EXPECT_EQ(CommonUtils::websitesForKey("blackList")[0]->name, "A");
}

TEST(CloudSizeText, Table) {
    struct Case {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, "0 B"},
                 {512, "512 B"},
                 {1023, "1023 B"},
                 {1024, "1 KB"},
                 {1536, "1.5 KB"},
                 {1100, "1.07 KB"},
                 {2048, "2 KB"},
                 {1048576, "1 MB"},
                 {1073741824, "1 GB"},
                 {int64_t(5) << 40, "5120 GB"},
                 // One rule for every size of a list, rounded to hundredths before it is written.
                 {2306867, "2.2 MB"},
                 {2621439, "2.5 MB"},
                 {5777654, "5.51 MB"},
                 {5777550, "5.51 MB"}};
    for (const Case& c : cases)
        EXPECT_EQ(CommonUtils::getSizeStrWithByte(c.bytes), c.text) << c.bytes;
    EXPECT_DOUBLE_EQ(CommonUtils::unitConversionWithByte(1000), 1000);
    EXPECT_DOUBLE_EQ(CommonUtils::unitConversionWithByte(1536), 1.5);
    EXPECT_EQ(CommonUtils::maxTwoBitAfterPoint(1.25), "1.25 KB");
}

}  // namespace

namespace {

class CloudInputRules : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        NSBundle::setMainBundlePath(std::string(CLASSROOM_SOURCE_DIR) + "/Resources");
    }
};

TEST_F(CloudInputRules, RulesTable) {
    using Rule = bool (*)(const std::string&, std::string*);
    struct Case {
        const char* rule;
        Rule check;
        std::string text;
        bool valid;
        const char* messageKey;
    };
    const std::string letters64(64, 'a');
    const Case cases[] = {
        {"account", CommonUtils::isAccountValidErrorMsg, "abc", false, "accountRegulation"},
        {"account", CommonUtils::isAccountValidErrorMsg, "ab cd", false, "accountRegulation"},
        {"account", CommonUtils::isAccountValidErrorMsg, "name!", false, "accountRegulation"},
        {"account", CommonUtils::isAccountValidErrorMsg, "stu_01", true, ""},
        {"typing", CommonUtils::isAccountInputtingValidErrorMsg, "", true, ""},
        {"typing", CommonUtils::isAccountInputtingValidErrorMsg, "ab", true, ""},
        {"typing", CommonUtils::isAccountInputtingValidErrorMsg, "a-b", false, "accountRegulation"},
        {"typing", CommonUtils::isAccountInputtingValidErrorMsg, "\xe4\xb8\xad", false,
         "accountRegulation"},
        {"account", CommonUtils::isAccountValidErrorMsg, letters64, true, ""},
        {"account", CommonUtils::isAccountValidErrorMsg, letters64 + "a", false,
         "accountRegulation"},
        {"password", CommonUtils::isPasswordValidErrorMsg, "", false, "passwordRegulation"},
        {"password", CommonUtils::isPasswordValidErrorMsg, "pw\xe4\xb8\xad", false,
         "passwordRegulation"},
        {"password", CommonUtils::isPasswordValidErrorMsg, letters64, true, ""},
        {"password", CommonUtils::isPasswordValidErrorMsg, letters64 + "a", false,
         "passwordRegulation"},
        {"nickname", CommonUtils::isNicknameValidErrorMsg, "", true, ""},
        {"nickname", CommonUtils::isNicknameValidErrorMsg, "abc", false, "nicknameRegulation"},
        {"nickname typing", CommonUtils::isNicknameInputtingValidErrorMsg, letters64 + "a", false,
         "nicknameRegulation"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(c.check(c.text, &message), c.valid) << c.rule << " " << c.text;
        EXPECT_EQ(message, c.valid ? "" : CommonUtils::cirraneText(c.messageKey)) << c.text;
    }
    struct FileCase {
        std::string name;
        const char* messageKey;
    } files[] = {{"a:b", "fileNameNotSupportChars"},
                 {"a|b", "fileNameNotSupportChars"},
                 {"a\tb", "fileNameNotSupportChars"},
                 {"", "nameIsEmpty"},
                 {"report.pdf", nullptr}};
    for (const FileCase& f : files) {
        std::string message;
        EXPECT_EQ(CommonUtils::isFileNameValidErrorMsg(&f.name, &message), f.messageKey == nullptr);
        if (f.messageKey) EXPECT_EQ(message, CommonUtils::cirraneText(f.messageKey)) << f.name;
    }
    EXPECT_NE(CommonUtils::cirraneText("nameIsEmpty"), "nameIsEmpty");
}

TEST(CloudTexts, BytesIconsImagesAndAddresses) {
    struct Bytes {
        std::string text;
        int64_t count;
    } bytes[] = {
        {"", 0}, {"abc", 3}, {"\xc3\xa9", 1}, {"\xe4\xb8\xad", 2}, {"\xf0\x9f\x98\x80", 3}};
    for (const Bytes& b : bytes) EXPECT_EQ(CommonUtils::bytesOfString(b.text), b.count) << b.text;
    EXPECT_FALSE(CommonUtils::includeChinese("\xe4\xb8\x80"));  // U+4E00 itself is outside
    EXPECT_TRUE(CommonUtils::includeChinese("a\xe4\xb8\x81"));

    struct Icon {
        const char* name;
        const char* icon;
    } icons[] = {
        {"a.docx", "icon_word"}, {"a.xls", "icon_excel"},        {"A.JPG", "icon_jpg"},
        {"a.PNG", "icon_jpg"},   {"REPORT.PDF", "icon_default"}, {"a.pdf", "icon_pdf"},
        {"a.MOV", "icon_video"}, {"a.mp3", "icon_music"},        {"noext", "icon_default"}};
    for (const Icon& i : icons)
        EXPECT_STREQ(CommonUtils::iconNameForFileName(i.name), i.icon) << i.name;
    EXPECT_TRUE(CommonUtils::isImage("x.JpG"));
    EXPECT_FALSE(CommonUtils::isImage("x.gif"));

    struct Ip {
        const char* text;
        bool valid;
    } ips[] = {{"192.168.1.1", true}, {"255.255.255.255", true}, {"0.0.0.0", true},
               {"256.1.1.1", false},  {"1.2.3", false},          {"", false},
               {"1.2.3.4:80", false}, {" 1.2.3.4", false},       {"010.001.09.7", true},
               {"1.2.3.4.5", false},  {"300.1.1.1", false},      {"1..3.4", false},
               {"1.2.3.0255", false}};
    for (const Ip& ip : ips) EXPECT_EQ(CommonUtils::isValidatIP(ip.text), ip.valid) << ip.text;
}

}  // namespace

namespace {

TEST(CloudTexts, ModelNamesFromMachineIdentifiers) {
    struct Model {
        const char* machine;
        const char* name;
    } models[] = {
        {"iPhone3,3", "iPhone 4"},    {"iPhone5,3", "iPhone 5c"},   {"iPhone8,4", "iPhone SE"},
        {"iPhone10,4", "iPhone 8"},   {"iPhone10,6", "iPhone X"},   {"iPod5,1", "iPod Touch 5G"},
        {"iPad2,5", "iPad Mini 1G"},  {"iPad6,8", "iPad Pro 12.9"}, {"x86_64", "iPhone Simulator"},
        {"iPhone11,2", "iPhone11,2"}, {"aarch64", "aarch64"},       {"", ""},
    };
    for (const Model& m : models)
        EXPECT_EQ(CommonUtils::iphoneTypeForMachine(m.machine), m.name) << m.machine;
    EXPECT_FALSE(CommonUtils::iphoneType().empty());
}

}  // namespace

namespace {

// The box passwords of the cloud utilities go through the running box list into the sealed
// account file; with no list or no remembered login on the box nothing is kept anywhere.
TEST(CloudBoxInfo, PasswordsAreKeptSealedThroughTheRunningBoxList) {
    cloudtest::TempFolder folder;
    EXPECT_FALSE(CommonUtils::saveBoxInfoPassword(std::string("H1"), std::string("p9")));
    EXPECT_FALSE(CommonUtils::getBoxInfo());

    CloudMulticast boxes;
    boxes.StartCloudProcess(folder.path(), folder.path());
    CloudProcess* process = CloudMulticast::getProcessObject();
    ASSERT_NE(process, nullptr);
    process->LoginSucc("older", "H1", "p0", LoginMemory::WithPassword);
    process->LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
    process->LoginSucc("teacher2", "H3", "p3", LoginMemory::AccountOnly);
    struct Case {
        const char* name;
        OptText hwid;
        OptText password;
        bool kept;
    } cases[] = {
        {"remembered box", std::string("H1"), std::string("Secret-Box-Pw"), true},
        {"same again", std::string("H1"), std::string("Secret-Box-Pw"), true},
        {"unknown box", std::string("H2"), std::string("p2"), false},
        {"empty password", std::string("H1"), std::string(), false},
        {"no key", std::nullopt, std::string("p3"), false},
        // A password the teacher chose not to remember stays unremembered.
        {"not remembered", std::string("H3"), std::string("p4"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonUtils::saveBoxInfoPassword(c.hwid, c.password), c.kept) << c.name;

    const std::vector<cloud::Account> kept = AccountStore(folder.path(), folder.path()).Accounts();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].m_strPassword, "p0");
    EXPECT_EQ(kept[1].m_strPassword, "Secret-Box-Pw");
    EXPECT_EQ(kept[2].m_strPassword, "");
    EXPECT_EQ(CommonUtils::getBoxInfo(),
              (std::map<std::string, std::string>{{"H1", "Secret-Box-Pw"}, {"H3", ""}}));
    EXPECT_EQ(cloudtest::ReadFile(folder.file("account.txt")).find("Secret-Box-Pw"),
              std::string::npos);
    boxes.StopCloudProcess();
}

}  // namespace
