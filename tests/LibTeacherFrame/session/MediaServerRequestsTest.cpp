#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibTeacherFrame/MediaServerRequests.h"

namespace {

class RecordingCollect : public IFileCollectSink {
public:
    std::vector<std::string> calls;
    std::vector<int32_t> percents;
    void OnMemberRequesting(std::span<const uint8_t>, const uint8_t*) override {}
    void OnMemberCanceled(std::span<const uint8_t>, const uint8_t*) override {}
    void OnMemberFinished(std::span<const uint8_t>, const uint8_t*) override {}
    void OnMemberSubmitting(uint32_t, const uint8_t* mac) override {
        calls.push_back("submitting " + MediaServerRequests::MacText(mac));
    }
    void OnMemberCurrentFile(uint32_t, const std::string& path, const uint8_t*) override {
        calls.push_back("file " + path);
    }
    void OnProgress(uint32_t, int32_t percent, const uint8_t*) override {
        percents.push_back(percent);
    }
    void OnMemberInterrupted(uint32_t, const uint8_t* mac) override {
        calls.push_back("interrupted " + MediaServerRequests::MacText(mac));
    }
    void OnMemberFileDeleted(uint32_t, const std::string& path, const uint8_t*) override {
        calls.push_back("deleted " + path);
    }
};

class FakeServerTasks : public IMiniMediaServer {
public:
    std::vector<long> terminated;
    bool Startup(uint32_t, uint16_t) override { return true; }
    bool Shutdown() override { return true; }
    void Release() override {}
    bool TerminateTask(long task) override {
        terminated.push_back(task);
        return true;
    }
    uint32_t PutChannelPacket(uint32_t, const void*, uint32_t) override { return 0; }
    float GetChannelMaxBufferUsage() override { return 0; }
    uint16_t GetListenPort() override { return 0; }
    MiniMediaServerStats GetStats() override { return {}; }
};

const uint32_t kAnnaAddress = inet_addr("10.200.0.1");

class MediaServerRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mmreqXXXXXX";
        root = mkdtemp(pattern);
        requests.Configure("2024-03-05", root + "/R", true, "7A", root + "/AppPolicy",
                           root + "/WebPolicy");
        MediaServerRequests::MemberEntry member;
        member.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
        member.address = inet_addr("10.200.0.1");
        member.appPolicyFile = root + "/AppPolicy/White.dat";
        requests.SetMembers({member});
        requests.SetServer(&server);
        requests.OnSubmitAccepted(kAnnaAddress);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string Upload(const char* path, const char* connection = "001A2B3C4D5E",
                       uint32_t from = kAnnaAddress) {
        MM_UPLOAD_RECORD record;
        record.connectionName = connection;
        record.peerAddress = from;
        record.path = path;
        requests.OnRequest(MM_UPLOAD_FILE, &record);
        uploadContext = record.progressContext;
        return record.localPath;
    }

    std::string root;
    RecordingCollect collect;
    FakeServerTasks server;
    MediaServerRequests requests{collect};
    void* uploadContext = nullptr;
};

TEST_F(MediaServerRequestsTest, SubmissionsLandInTheMembersFolderOfTheClassAndDate) {
    const std::string expected = root + "/R/7A/Homework/2024-03-05/001A2B3C4D5E/sub/a.txt";
    const char* const variants[] = {"FILESUBMIT|Homework|sub/a.txt",
                                    "FILESUBMIT|Homework|sub\\a.txt",
                                    "FILESUBMIT|Homework|sub//a.txt"};
    for (const char* path : variants) EXPECT_EQ(Upload(path), expected) << path;
    EXPECT_TRUE(std::filesystem::is_directory(root + "/R/7A/Homework/2024-03-05/001A2B3C4D5E"));
    EXPECT_EQ(collect.calls.back(), "file " + expected);
    ASSERT_NE(uploadContext, nullptr);
    requests.OnDataTransmited(50, 200, uploadContext);
    requests.OnDataTransmited(0, 0, uploadContext);
    EXPECT_EQ(collect.percents, (std::vector<int32_t>{25, 100}));
}

// A name that would disguise itself is stored as it reads: a lone surrogate, an invisible
// mark after the folder's name, a reversed extension.
TEST_F(MediaServerRequestsTest, DisguisedNamesAreStoredWithTheirMarksReplaced) {
    const std::string member = root + "/R/7A/";
    EXPECT_EQ(Upload("FILESUBMIT|Homework|\xed\xa0\x80x.txt"),
              member + "Homework/2024-03-05/001A2B3C4D5E/_x.txt");
    EXPECT_EQ(Upload("FILESUBMIT|Homework\xe2\x80\x8f|a.txt"),
              member + "Homework_/2024-03-05/001A2B3C4D5E/a.txt");
    EXPECT_EQ(Upload("FILESUBMIT|Homework|gpj.\xe2\x80\xaetxt.exe"),
              member + "Homework/2024-03-05/001A2B3C4D5E/gpj._txt.exe");
}

TEST_F(MediaServerRequestsTest, PeerPathsCannotLeaveTheReceivedFolder) {
    EXPECT_EQ(Upload("FILESUBMIT|Homework|../../../etc/passwd"), "");
    EXPECT_EQ(Upload("FILESUBMIT|..|x.txt"), "");
    // The folder is one name: none reaches into another member's folder, nor leaves it out.
    for (const char* path :
         {"FILESUBMIT|Homework/2024-03-05/020000000005|x.txt",
          "FILESUBMIT|Homework\\2024-03-05|x.txt", "FILESUBMIT||x.txt", "FILESUBMIT|.|x.txt"})
        EXPECT_EQ(Upload(path), "") << path;
    // The file names something inside the member's folder, never the folder or the date's.
    for (const char* path :
         {"FILESUBMIT|Homework|", "FILESUBMIT|Homework|.", "FILESUBMIT|Homework|./"})
        EXPECT_EQ(Upload(path), "") << path;
    // A request with no file part names no file; a name with a leading dot would pass for one
    // of the console's own partials, which are swept.
    for (const char* path : {"FILESUBMIT|Homework", "FILESUBMIT|Homework|.upload-1-2.part",
                             "FILESUBMIT|Homework|sub/.hidden", "FILESUBMIT|Homework|sub\\.x"})
        EXPECT_EQ(Upload(path), "") << path;
    EXPECT_EQ(Upload("FILESUBMIT|Homework|sub.d/a.b"),
              root + "/R/7A/Homework/2024-03-05/001A2B3C4D5E/sub.d/a.b");
    EXPECT_EQ(Upload("/etc/passwd"), "");  // not a submission: left unmapped, so refused
}

// Only a member with an accepted submission, from its own address, gets a path to write, to
// make a folder in or to delete; everyone else is left unmapped, which the server refuses.
TEST_F(MediaServerRequestsTest, OnlyAnAcceptedMemberFromItsOwnAddressIsMapped) {
    const auto mapped = [&](const char* name, uint32_t from) {
        const bool upload = !Upload("FILESUBMIT|Homework|a.txt", name, from).empty();
        bool paths = false;
        for (MM_REQUEST request : {MM_CREATE_DIR, MM_DELETE_TREE}) {
            MM_PATH_RECORD record;
            record.connectionName = name;
            record.peerAddress = from;
            record.path = "FILESUBMIT|Homework|a.txt";
            requests.OnRequest(request, &record);
            EXPECT_EQ(record.localPath.empty(), !upload) << request;
            paths = !record.localPath.empty();
        }
        return upload && paths;
    };
    EXPECT_TRUE(mapped("001A2B3C4D5E", kAnnaAddress));
    EXPECT_FALSE(mapped("UNKNOWN", kAnnaAddress));
    EXPECT_FALSE(mapped(nullptr, kAnnaAddress));
    EXPECT_FALSE(mapped("001A2B3C4D5E", inet_addr("10.200.0.9")));  // posing as Anna
    requests.OnSubmitEnded(kAnnaAddress);
    EXPECT_FALSE(mapped("001A2B3C4D5E", kAnnaAddress));
    requests.OnSubmitAccepted(kAnnaAddress);
    requests.OnFunctionChanged(kFunctionFileCollect, 0, 0);
    EXPECT_FALSE(mapped("001A2B3C4D5E", kAnnaAddress));
}

// A file the member's own connection took back reaches its list; one "taken back" from another
// address, or under no member's name, reaches nothing.
TEST_F(MediaServerRequestsTest, AFileTheMemberDeletedIsToldToItsList) {
    requests.OnStoredFileDeleted("001A2B3C4D5E", inet_addr("10.200.0.9"), "/r/posing.txt");
    requests.OnStoredFileDeleted("UNKNOWN", kAnnaAddress, "/r/nobody.txt");
    requests.OnStoredFileDeleted("001A2B3C4D5E", kAnnaAddress, "/r/taken.txt");
    EXPECT_EQ(collect.calls, std::vector<std::string>{"deleted /r/taken.txt"});
}

TEST_F(MediaServerRequestsTest, NamedConnectionsFormTheRunningUploadList) {
    MM_NAME_RECORD first{"001A2B3C4D5E", 11, kAnnaAddress};
    MM_NAME_RECORD policy{"GETAPPPOLICY001A2B3C4D5E", 12, kAnnaAddress};
    MM_NAME_RECORD posing{"001A2B3C4D5E", 13, inet_addr("10.200.0.9")};
    MM_NAME_RECORD second{"001A2B3C4D5E", 14, kAnnaAddress};
    requests.OnRequest(MM_NAME_CONNECTION, &first);
    requests.OnRequest(MM_NAME_CONNECTION, &policy);
    requests.OnRequest(MM_NAME_CONNECTION, &posing);  // ends nothing, enters nothing
    requests.OnRequest(MM_NAME_CONNECTION, &second);
    EXPECT_EQ(server.terminated, std::vector<long>{11});
    EXPECT_EQ(requests.GetSubmittingListSize(), 1u);
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_TRUE(requests.IsMemberSubmitting(mac));
    // The ends of the connection posing as Anna and of the one taken over leave hers.
    requests.OnConnectionEnded("001A2B3C4D5E", 13);
    requests.OnConnectionEnded("001A2B3C4D5E", 11);
    EXPECT_TRUE(requests.IsMemberSubmitting(mac));
    requests.OnConnectionEnded("001A2B3C4D5E", 14);
    EXPECT_FALSE(requests.IsMemberSubmitting(mac));
    EXPECT_EQ(collect.calls,
              (std::vector<std::string>{"submitting 001A2B3C4D5E", "submitting 001A2B3C4D5E"}));
}

// A member whose submission ended (or was never accepted) may name its connection, but that
// connection may not write: it is neither a running upload nor told as submitting, and it
// ends no upload of the member's.
TEST_F(MediaServerRequestsTest, OnlyAnAcceptedMembersConnectionIsSubmitting) {
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    MM_NAME_RECORD accepted{"001A2B3C4D5E", 31, kAnnaAddress};
    requests.OnRequest(MM_NAME_CONNECTION, &accepted);
    requests.OnSubmitEnded(kAnnaAddress);
    MM_NAME_RECORD ended{"001A2B3C4D5E", 32, kAnnaAddress};
    requests.OnRequest(MM_NAME_CONNECTION, &ended);
    EXPECT_TRUE(server.terminated.empty());
    requests.OnConnectionEnded("001A2B3C4D5E", 31);
    EXPECT_FALSE(requests.IsMemberSubmitting(mac));
    EXPECT_EQ(requests.GetSubmittingListSize(), 0u);
    EXPECT_EQ(collect.calls, std::vector<std::string>{"submitting 001A2B3C4D5E"});
}

TEST_F(MediaServerRequestsTest, ConnectionNamesMatchTheMemberInEitherCase) {
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    struct Case {
        const char* name;
        bool member;
    };
    const Case cases[] = {
        {"001A2B3C4D5E", true}, {"001a2b3c4d5e", true},
        {"001a2B3c4D5e", true}, {"001a2b3c4d5g", false},  // not a hex digit
        {"001a2b3c4d5", false},                           // one digit short
    };
    long task = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        collect.calls.clear();
        collect.percents.clear();
        MM_NAME_RECORD named{c.name, ++task, kAnnaAddress};
        requests.OnRequest(MM_NAME_CONNECTION, &named);
        EXPECT_EQ(requests.IsMemberSubmitting(mac), c.member);
        Upload("FILESUBMIT|Homework|a.txt", c.name);
        ASSERT_EQ(uploadContext != nullptr, c.member);
        if (c.member) {
            requests.OnDataTransmited(1, 2, uploadContext);
            EXPECT_EQ(collect.calls.front(), "submitting 001A2B3C4D5E");
            EXPECT_EQ(collect.percents, std::vector<int32_t>{50});
        } else {
            EXPECT_TRUE(collect.calls.empty());
        }
        requests.OnDisconnect(c.name);
    }
    MM_DOWNLOAD_RECORD app;
    app.connectionName = "GETAPPPOLICY001a2b3c4d5e";
    app.path = "APPPOLICYFILE";
    requests.OnRequest(MM_DOWNLOAD_FILE, &app);
    EXPECT_EQ(app.localPath, root + "/AppPolicy/White.dat");
}

TEST_F(MediaServerRequestsTest, PolicyDownloadsServeTheMembersFile) {
    MM_DOWNLOAD_RECORD app;
    app.connectionName = "GETAPPPOLICY001A2B3C4D5E";
    app.path = "APPPOLICYFILE";
    requests.OnRequest(MM_DOWNLOAD_FILE, &app);
    EXPECT_EQ(app.localPath, root + "/AppPolicy/White.dat");
    MM_DOWNLOAD_RECORD web;
    web.connectionName = "GETWEBPOLICY001A2B3C4D5E";
    web.path = "WEBPOLICYFILE";
    requests.OnRequest(MM_DOWNLOAD_FILE, &web);
    EXPECT_EQ(web.localPath, root + "/WebPolicy/Open.dat");
    MM_DOWNLOAD_RECORD other;
    other.path = "WPDOWNLOAD";
    requests.OnRequest(MM_DOWNLOAD_FILE, &other);
    EXPECT_EQ(other.localPath, "");
}

}  // namespace
