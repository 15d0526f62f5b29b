// The device identifier and its 6-byte address: made once, kept across a restart, different
// per library folder, never all zeros, and a reported failure when it cannot be stored. Also
// the version test, the application's version and the keychain's identifier store.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "Library/LibOcUtils/QZDevice.h"
#include "Library/LibOcUtils/QZKeyChainManager.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibOcUtils/BundleFixture.h"
#include "tests/support/ChildStop.h"

namespace {

constexpr const char* kIdentifierKey = "classroom.ios.tessarin.uuid";

class DeviceIdentityTest : public fnd::test::MainLoopTest {
protected:
    // Points the application's folders at `root` and forgets what the defaults had read.
    static void useRoot(const std::string& root) {
        fnd::AppPaths::useTestRoot(root);
        NSUserDefaults::resetStandardUserDefaults();
    }

    // The identifier as a new process on the same folders reads it.
    std::string identifierInAnotherProcess() {
        int fds[2];
        if (pipe(fds) != 0) return "pipe failed";
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            useRoot(tempRoot());
            const std::string id = Utilities::UUId();
            const bool written = write(fds[1], id.data(), id.size()) == ssize_t(id.size());
            _exit(written ? 0 : 1);
        }
        close(fds[1]);
        // A forked copy of a threaded process may hang on a lock another thread held: every
        // wait is bounded and the child always ends.
        constexpr int kChildMs = 30000;
        std::string read(64, '\0');
        pollfd answer{fds[0], POLLIN, 0};
        const ssize_t n =
            poll(&answer, 1, kChildMs) == 1 ? ::read(fds[0], read.data(), read.size()) : -1;
        close(fds[0]);
        test_support::StopChild(child, n > 0 ? 0 : SIGKILL, kChildMs);
        read.resize(n > 0 ? size_t(n) : 0);
        return read;
    }
};

bool isIdentifier(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
           });
}

TEST_F(DeviceIdentityTest, IdentifierIsMadeOnceAndSurvivesARestart) {
    const std::string id = Utilities::UUId();
    EXPECT_TRUE(isIdentifier(id)) << id;
    EXPECT_EQ(id, Utilities::UUId());
    EXPECT_EQ(id, Utilities::serialNumber());
    EXPECT_EQ(id, identifierInAnotherProcess());
    EXPECT_EQ(id, NSUserDefaults::standardUserDefaults().stringForKey(kIdentifierKey));

    const std::string otherRoot = tempRoot() + "/other";
    std::filesystem::create_directories(otherRoot);
    useRoot(otherRoot);
    const std::string other = Utilities::UUId();
    EXPECT_TRUE(isIdentifier(other)) << other;
    EXPECT_NE(id, other);
}

TEST_F(DeviceIdentityTest, AddressIsTheIdentifiersFirstTwelveDigits) {
    NSUserDefaults::standardUserDefaults().setObjectForKey(
        fnd::Value("0A1B2C3D4E5F00112233445566778899"), kIdentifierKey);
    struct Case {
        int64_t size;
        bool answer;
        std::array<uint8_t, 16> expected;
    };
    constexpr uint8_t kUntouched = 0xEE;
    std::array<uint8_t, 16> untouched;
    untouched.fill(kUntouched);
    const Case cases[] = {
        {5, false, untouched},
        {0, false, untouched},
        {-1, false, untouched},
        {6,
         true,
         {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, kUntouched, kUntouched, kUntouched, kUntouched,
          kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}},
        {16, true, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}},  // the rest cleared
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 16> buffer = untouched;
        EXPECT_EQ(c.answer, Utilities::getMacAddressSize(buffer.data(), c.size)) << c.size;
        EXPECT_EQ(c.expected, buffer) << c.size;
    }
    EXPECT_FALSE(Utilities::getMacAddressSize(nullptr, 16));
}

TEST_F(DeviceIdentityTest, UnusableStoredIdentifierIsReplaced) {
    for (const fnd::Value& stored :
         {fnd::Value("00000000000012345678901234567890"),
          fnd::Value("0a1b2c3d4e5f00112233445566778899"), fnd::Value("XYZ"), fnd::Value(42)}) {
        NSUserDefaults::standardUserDefaults().setObjectForKey(stored, kIdentifierKey);
        std::array<uint8_t, 6> address{};
        EXPECT_TRUE(Utilities::getMacAddressSize(address.data(), 6)) << stored.description();
        EXPECT_NE((std::array<uint8_t, 6>{}), address) << stored.description();
        EXPECT_TRUE(isIdentifier(Utilities::UUId()));
    }
}

TEST_F(DeviceIdentityTest, UnwritableLibraryIsAReportedFailureNeverZeros) {
    expectDiag("resources", "user defaults");
    // A regular file where the defaults' folder goes: even root cannot write below it.
    oc::test::writeFile(fnd::AppPaths::library(), "Preferences", "not a folder");
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::array<uint8_t, 6> address{};
        EXPECT_FALSE(Utilities::getMacAddressSize(address.data(), 6)) << attempt;
        EXPECT_NE((std::array<uint8_t, 6>{}), address) << attempt;
    }
}

TEST_F(DeviceIdentityTest, VersionTestReadsTheLeadingNumberInSinglePrecision) {
    struct Case {
        const char* system;
        double version;
        bool below;
    };
    const Case cases[] = {
        {"12.1", 12.2, true},   {"12.2", 12.2, true},  {"12.2.1", 12.2, true},
        {"12.3", 12.2, false},  {"13.0", 12.2, false}, {"11.0", 11.0, false},
        {"10.3.4", 11.0, true}, {"", 7.0, true},       {"abc", 7.0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.below, QZDevice::isVersionBelow(c.system, c.version))
            << c.system << " < " << c.version;
    }
    EXPECT_EQ("13.0", QZDevice::systemVersion());
    EXPECT_FALSE(QZDevice::isBelowVersion(12.2));
}

TEST_F(DeviceIdentityTest, ApplicationVersionJoinsShortVersionAndBuild) {
    const std::string bundle = tempRoot() + "/bundle";
    oc::test::writeFile(
        bundle, "Info.plist",
        oc::test::plistDict("<key>CFBundleShortVersionString</key><string>2.0</string>"
                            "<key>CFBundleVersion</key><string>15</string>"
                            "<key>CFBundleName</key><integer>3</integer>"));
    const NSBundle* b = NSBundle::bundleWithPath(bundle);
    EXPECT_EQ("2.0.15", QZApplication::versionOfBundle(b));
    EXPECT_EQ("", QZApplication::infoValue(b, "CFBundleName"));  // not a text
    EXPECT_EQ("", QZApplication::infoValue(b, "CFBundleIdentifier"));
}

TEST_F(DeviceIdentityTest, KeychainKeepsOneUuidPerKey) {
    const std::string first = QZUUIDManager::getUUID("device");
    EXPECT_EQ(36u, first.size());
    EXPECT_EQ(first, QZUUIDManager::getUUID("device"));
    EXPECT_NE(first, QZUUIDManager::getUUID("other"));

    QZUUIDManager::saveUUIDData("device", "");
    EXPECT_EQ(first, QZKeyChainManager::load("device")->toString());
    QZUUIDManager::saveUUIDData("device", "fixed");
    EXPECT_EQ("fixed", QZUUIDManager::getUUID("device"));

    QZUUIDManager::deleteUUID("device");
    EXPECT_EQ(std::nullopt, QZKeyChainManager::load("device"));
    EXPECT_EQ(std::nullopt, QZUUIDManager::dieID());
}

TEST_F(DeviceIdentityTest, KeychainItemThatIsNoArchiveLoadsAsNone) {
    expectDiag("resources", "");
    fnd::Dictionary query = QZKeyChainManager::getKeychainQuery("foreign");
    query[kSecValueData] = fnd::Data::fromString("plain bytes");
    ASSERT_EQ(errSecSuccess, SecItemAdd(query));
    EXPECT_EQ(std::nullopt, QZKeyChainManager::load("foreign"));
    EXPECT_EQ(36u, QZUUIDManager::getUUID("foreign").size());  // replaced by a new one
    EXPECT_EQ(QZUUIDManager::getUUID("foreign"), QZKeyChainManager::load("foreign")->toString());
}

}  // namespace
