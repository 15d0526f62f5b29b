// User defaults across a restart, the end-of-turn write, keyed archives and the keychain.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

class UserDefaultsTest : public fnd::test::MainLoopTest {
protected:
    std::string prefs() { return tempRoot() + "/prefs.plist"; }
};

TEST_F(UserDefaultsTest, ValuesSurviveARestartOfTheStore) {
    {
        NSUserDefaults first(prefs());
        first.setObjectForKey("teacher-7", "classroom.ios.tessarin.username");
        first.setIntegerForKey(42, "IpAddr");
        first.setBoolForKey(true, "flag");
        first.setObjectForKey(fnd::Array{"a.example", "b.example"}, "whiteList");
        runUntilIdle();  // the end-of-turn write
        struct stat st {};
        ASSERT_EQ(stat(prefs().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    NSUserDefaults restarted(prefs());
    EXPECT_EQ(restarted.stringForKey("classroom.ios.tessarin.username"), "teacher-7");
    EXPECT_EQ(restarted.integerForKey("IpAddr"), 42);
    EXPECT_TRUE(restarted.boolForKey("flag"));
    EXPECT_EQ(restarted.arrayForKey("whiteList")->size(), 2u);
    EXPECT_FALSE(restarted.stringForKey("absent"));
    EXPECT_TRUE(restarted.objectForKey("absent").isNull());
}

TEST_F(UserDefaultsTest, WritesOncePerTurnAndRemovalAndRegisteredFallbacks) {
    NSUserDefaults d(prefs());
    d.registerDefaults({{"volume", 5}});
    EXPECT_EQ(d.integerForKey("volume"), 5);
    d.setIntegerForKey(1, "a");
    d.setIntegerForKey(2, "b");
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(prefs()))
        << "written at the end of the turn";
    EXPECT_EQ(runUntilIdle(), 1u) << "one write for both changes";
    d.removeObjectForKey("a");
    d.setObjectForKey(fnd::Value(), "b");
    EXPECT_TRUE(d.synchronize());
    NSUserDefaults again(prefs());
    EXPECT_TRUE(again.dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, StandardDefaultsLiveInLibraryPreferences) {
    auto& d = NSUserDefaults::standardUserDefaults();
    d.setObjectForKey("x", "k");
    d.setObjectForKey(fnd::Value(CGPointMake(1, 2)), "point");  // not a plist value
    EXPECT_TRUE(d.synchronize());
    expectDiag("resources", "not a property list");
    EXPECT_TRUE(d.objectForKey("point").isNull());
    EXPECT_EQ(d.path(), fnd::AppPaths::library() + "/Preferences/classroom.teacher.plist");
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(d.path()));
}

struct Account : NSObject, NSCoding {
    std::string name;
    int64_t port = 0;
    bool remember = false;
    fnd::Ref<Account> backup;
    void encodeWithCoder(NSCoder& c) const override {
        c.encodeStringForKey(name, "name");
        c.encodeIntegerForKey(port, "port");
        c.encodeBoolForKey(remember, "remember");
        c.encodeObjectForKey(backup.get(), "backup");
    }
    NSObject* initWithCoder(const NSCoder& c) override {
        name = c.decodeStringForKey("name");
        port = c.decodeIntegerForKey("port");
        remember = c.decodeBoolForKey("remember");
        backup = fnd::cast<Account>(c.decodeObjectForKey("backup"));
        return this;
    }
};

struct NotCodable : NSObject {};

TEST_F(UserDefaultsTest, ArchivesRebuildObjectsThroughTheRegistry) {
    fnd::registerClass<Account>("Account");
    auto a = fnd::make<Account>();
    a->name = "box";
    a->port = 8080;
    a->remember = true;
    a->backup = fnd::make<Account>();
    a->backup->name = "spare";
    const fnd::Data data = NSKeyedArchiver::archivedDataWithRootObject(a.get());
    ASSERT_FALSE(data.empty());
    EXPECT_NE(data.toString().find("<string>fnd</string>"), std::string::npos);

    auto back = fnd::cast<Account>(NSKeyedUnarchiver::unarchiveObjectWithData(data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "box");
    EXPECT_EQ(back->port, 8080);
    EXPECT_TRUE(back->remember);
    ASSERT_TRUE(back->backup);
    EXPECT_EQ(back->backup->name, "spare");

    EXPECT_TRUE(NSKeyedArchiver::archivedDataWithRootObject(fnd::make<NotCodable>().get()).empty());
    expectDiag("resources", "cannot archive");
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData(fnd::Data::fromString("garbage")));
    expectDiag("resources", "not an archive of ours");
}

TEST_F(UserDefaultsTest, KeychainItemsAddFindUpdateDelete) {
    const fnd::Dictionary query{{kSecClass, kSecClassGenericPassword},
                                {kSecAttrService, "uuid"},
                                {kSecAttrAccount, "uuid"},
                                {kSecAttrAccessible, kSecAttrAccessibleAfterFirstUnlock}};
    fnd::Value out;
    EXPECT_EQ(SecItemCopyMatching(query, &out), errSecItemNotFound);
    fnd::Dictionary add = query;
    add[kSecValueData] = fnd::Data::fromString("ABC");
    EXPECT_EQ(SecItemAdd(add), errSecSuccess);
    EXPECT_EQ(SecItemAdd(add), errSecDuplicateItem);
    fnd::Dictionary find = query;
    find[kSecReturnData] = true;
    find[kSecMatchLimit] = kSecMatchLimitOne;
    EXPECT_EQ(SecItemCopyMatching(find, &out), errSecSuccess);
    EXPECT_EQ(out.toData().toString(), "ABC");
    EXPECT_EQ(SecItemUpdate(query, {{kSecValueData, fnd::Data::fromString("XYZ")}}), errSecSuccess);
    EXPECT_EQ(SecItemCopyMatching(find, &out), errSecSuccess);
    EXPECT_EQ(out.toData().toString(), "XYZ");
    EXPECT_EQ(SecItemDelete(query), errSecSuccess);
    EXPECT_EQ(SecItemDelete(query), errSecItemNotFound);
    EXPECT_EQ(SecItemAdd({{kSecClass, "internetPassword"}}), errSecParam);
    struct stat st {};
    ASSERT_EQ(stat((fnd::AppPaths::library() + "/keychain.plist").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
