// Pure pieces of the SMB layer: URL escaping, the errno -> code table, the credentials
// factory, item names and transfer percentages.
#include <gtest/gtest.h>

#include <cerrno>

#include "Library/LibSmb/QZSMBItem.h"
#include "Library/LibSmb/SmbError.h"
#include "Library/LibSmb/SmbProgress.h"
#include "Library/LibSmb/SmbUrl.h"

namespace {

TEST(SmbUrlTest, ChildUrlsEscapeEveryNameAndAddOneSlash) {
    struct Row {
        const char* folder;
        const char* name;
        const char* url;
    };
    const Row rows[] = {
        {"smb://h/s", "a.txt", "smb://h/s/a.txt"},
        {"smb://h/s/", "a.txt", "smb://h/s/a.txt"},
        {"smb://h/s", "a%41", "smb://h/s/a%2541"},
        {"smb://h/s", "x?y", "smb://h/s/x%3Fy"},
        {"smb://h/s", "100% sure", "smb://h/s/100%25%20sure"},
        {"smb://h/s", "#1", "smb://h/s/%231"},
        {"smb://h/s", "a/b", "smb://h/s/a%2Fb"},
        {"smb://h/s", "\xC3\xA9", "smb://h/s/%C3%A9"},
        {"smb://h/s", "-._~", "smb://h/s/-._~"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string url = smb::childURL(r.folder, r.name);
        EXPECT_EQ(url, r.url);
        EXPECT_EQ(QZSMBItem::itemWithTypePathStat(8, url, std::nullopt)->name(), r.name);
    }
    EXPECT_EQ(smb::decodePathComponent("bad%4"), "bad%4");
    EXPECT_EQ(smb::decodePathComponent("bad%zz%"), "bad%zz%");
    EXPECT_EQ(smb::parentURL("smb://h/s/f"), "smb://h/s");
}

TEST(SmbErrorTest, ErrnoMapsToCodesWithTheirTexts) {
    struct Row {
        int err;
        int64_t code;
        const char* text;
    };
    const Row rows[] = {
        {EINVAL, 1, "SMB Invalid argument"},
        {ENOMEM, 3, "SMB Out of memory"},
        {EACCES, 4, "SMB Access Denied"},
        {ENOENT, 5, "SMB No such file or directory"},
        {ENOTDIR, 6, "SMB Not a directory"},
        {EISDIR, 7, "SMB Is a directory"},
        {ENODEV, 9, "SMB Share does not exist"},
        {EEXIST, 10, "SMB Item already exists"},
        {ENOTEMPTY, 11, "SMB Directory not empty"},
        {ECONNREFUSED, 13, "SMB Connection refused"},
        {EPERM, 14, "SMB Operation not permitted"},
        {ETIMEDOUT, 0, "SMB Error"},
        {0, 0, "SMB Error"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.err);
        auto e = smb::makeError(smb::errorCodeFromErrno(r.err), "Unable mkdir:%@ (errno:%d)",
                                "smb://h/s/d", r.err);
        EXPECT_EQ(e->domain(), "com.tessarin.error.qzsmb");
        EXPECT_EQ(e->code(), r.code);
        EXPECT_EQ(e->localizedDescription(), r.text);
        EXPECT_EQ(e->userInfo().at(NSLocalizedFailureReasonErrorKey).toString(),
                  "Unable mkdir:smb://h/s/d (errno:" + std::to_string(r.err) + ")");
    }
    EXPECT_STREQ(smb::errorDescriptionKey(2), "SMB Invalid protocol");
    EXPECT_STREQ(smb::errorDescriptionKey(8), "SMB Workgroup not found");
    EXPECT_STREQ(smb::errorDescriptionKey(12), "SMB File I/O failure");
    auto w = smb::makeErrnoOnlyError(EACCES, "Unable write: (errno:%d)");
    EXPECT_EQ(w->code(), 4);
    EXPECT_EQ(w->userInfo().at(NSLocalizedFailureReasonErrorKey).toString(),
              "Unable write: (errno:" + std::to_string(EACCES) + ")");
}

TEST(SmbAuthTest, NoCredentialsWithoutAUserName) {
    EXPECT_FALSE(QZSMBAuth::authWithWorkgroupUsernamePassword("wg", std::nullopt, "pw"));
    EXPECT_FALSE(QZSMBAuth::authWithWorkgroupUsernamePassword("wg", "", "pw"));
    auto a = QZSMBAuth::authWithWorkgroupUsernamePassword(std::nullopt, "u", "");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->workgroup);
    EXPECT_EQ(*a->username, "u");
    EXPECT_EQ(*a->password, "");
}

TEST(SmbItemTest, DirectoryTypesAndCopies) {
    for (int64_t t : {3, 6, 7})
        EXPECT_TRUE(QZSMBItem::itemWithTypePathStat(t, "smb://h/s", {})->isDirectory());
    for (int64_t t : {1, 2, 8})
        EXPECT_FALSE(QZSMBItem::itemWithTypePathStat(t, "smb://h/s", {})->isDirectory());
    auto source =
        QZSMBItem::itemWithTypePathStat(8, "smb://h/s/f", QZSMBItemStat{1, 2, 3, 4, 0100644});
    auto copy = QZSMBItem::itemWithTypePathStat(0, "", {});
    copy->copyFromItem(*source);
    EXPECT_EQ(copy->path(), "smb://h/s/f");
    EXPECT_EQ(copy->stat()->size, 4);
}

TEST(SmbProgressTest, PercentagesOn64BitCounts) {
    struct Row {
        int64_t done, total;
        int32_t percent;
    };
    const Row rows[] = {
        {262144, 262145, 99},
        {262145, 262145, 100},
        {8192, 8193, 99},
        {0, 0, 0},
        {5, 0, 0},
        {5, -1, 0},                  // unknown or zero total
        {3LL << 31, 4LL << 31, 75},  // beyond 2 GiB
        {10, 5, 100},                // more than announced
    };
    for (const Row& r : rows)
        EXPECT_EQ(smb::progressPercent(r.done, r.total), r.percent) << r.done << "/" << r.total;
}

}  // namespace
