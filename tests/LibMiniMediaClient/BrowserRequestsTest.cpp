// Browser requests over loopback inside a temporary root: downloads, uploads with resume,
// directories and deletes, and the confinement of every path a peer can influence.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Library/LibMiniMediaClient/PathConfinement.h"
#include "tests/LibMiniMediaClient/ServerTestSupport.h"

namespace umsptest {
namespace {

constexpr const char* kSessionDate = "2024-03-05";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

bool Exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

class Progress : public ITransmitProgressCallback {
public:
    void OnDataTransmited(uint64_t done, uint64_t total, void* context) override {
        reports.emplace_back(done, total);
        lastContext = context;
    }
    std::vector<std::pair<uint64_t, uint64_t>> reports;
    void* lastContext = nullptr;
};

// The owner maps like the teacher's core: "FILESUBMIT|folder|file" into the received-files
// folder, "SHARE/..." into a share folder, "APPPOLICYFILE" to one exact file. Nothing else.
class BrowserRequests : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        std::string pattern = testing::TempDir() + "mms-browser-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        received = base + "/Received Files";
        share = base + "/share";
        ASSERT_EQ(mkdir(received.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
        accounts = base + "/loginAccount.xml";
        WriteFile(accounts, "secret");
        owner.mapper = [this](MM_REQUEST request, void* record) { Map(request, record); };
        ASSERT_TRUE(peer.Connect(port));
        ASSERT_TRUE(peer.SendMessage(umsp::kBrowse));
    }
    void TearDown() override {
        peer.Close();
        ServerTest::TearDown();
        server.reset();
        if (!base.empty()) std::filesystem::remove_all(base);
    }

    void Map(MM_REQUEST request, void* record) {
        std::string path;
        std::string* local = nullptr;
        std::string* root = nullptr;
        if (request == MM_UPLOAD_FILE) {
            auto* r = static_cast<MM_UPLOAD_RECORD*>(record);
            path = r->path;
            local = &r->localPath;
            root = &r->localRoot;
            r->progress = &progress;
            r->progressContext = this;
        } else if (request == MM_DOWNLOAD_FILE) {
            auto* r = static_cast<MM_DOWNLOAD_RECORD*>(record);
            path = r->path;
            local = &r->localPath;
            root = &r->localRoot;
            r->progress = &progress;
        } else if (request == MM_CREATE_DIR || request == MM_DELETE_TREE) {
            auto* r = static_cast<MM_PATH_RECORD*>(record);
            path = r->path;
            local = &r->localPath;
            root = &r->localRoot;
        } else {
            return;
        }
        if (path.starts_with("FILESUBMIT")) {
            const size_t bar = path.find('|', 11);
            const std::string folder =
                path.substr(std::min<size_t>(11, path.size()),
                            bar == std::string::npos ? std::string::npos : bar - 11);
            const std::string file = bar == std::string::npos ? path : path.substr(bar + 1);
            const auto dir = mmpath::JoinPeerPath(received, folder + "/" + kSessionDate);
            if (!dir) return;
            if (const auto joined = mmpath::JoinPeerPath(*dir, file)) {
                if (request == MM_UPLOAD_FILE) {
                    std::filesystem::create_directories(
                        std::filesystem::path(*joined).parent_path());
                }
                *local = *joined;
                *root = received;
            }
        } else if (path.starts_with("SHARE/")) {
            if (const auto joined = mmpath::JoinPeerPath(share, path.substr(6))) {
                *local = *joined;
                *root = share;
            }
        } else if (path == "APPPOLICYFILE") {
            *local = share + "/Open.dat";
        } else if (path == "BUGGY") {
            *local = base + "/outside.txt";  // an owner bug: outside the folder it names
            *root = received;
        }
    }

    Message Request(uint32_t code, const std::vector<uint8_t>& payload) {
        EXPECT_TRUE(peer.SendMessage(code, payload));
        auto reply = peer.Read();
        EXPECT_TRUE(reply);
        return reply.value_or(Message{});
    }

    // Downloads a file: the DFRT, then the data blocks up to the empty one.
    std::pair<Message, std::vector<Message>> Download(uint32_t id, uint64_t offset,
                                                      const std::string& path) {
        Message reply = Request(umsp::kDownloadFile, DownloadPayload(id, offset, path));
        std::vector<Message> blocks;
        if (U32At(reply.payload, 4) != 0) return {reply, blocks};
        for (int i = 0; i < 100; ++i) {
            auto block = peer.Read();
            if (!block) break;
            blocks.push_back(*block);
            if (block->payload.size() == 4) break;
        }
        return {reply, blocks};
    }

    Progress progress;
    Peer peer;
    std::string base, received, share, accounts;
};

TEST_F(BrowserRequests, DownloadsSendBlocksOf64KiBAndEndWithAnEmptyOne) {
    struct Case {
        size_t size;
        std::vector<size_t> blocks;
    };
    const Case cases[] = {{0, {0}}, {65536, {65536, 0}}, {150000, {65536, 65536, 18928, 0}}};
    uint32_t id = 1;
    for (const Case& c : cases) {
        std::string data(c.size, '\0');
        for (size_t i = 0; i < c.size; ++i) data[i] = char(i * 7);
        WriteFile(share + "/f.bin", data);
        progress.reports.clear();
        const auto [reply, blocks] = Download(id, 0, "SHARE/f.bin");
        EXPECT_EQ(reply.header.code, umsp::kDownloadReply);
        EXPECT_EQ(reply.payload.size(), 28u);
        EXPECT_EQ(U32At(reply.payload, 0), id);
        EXPECT_EQ(U32At(reply.payload, 4), 0u);
        EXPECT_EQ(U32At(reply.payload, 12), c.size);
        EXPECT_EQ(U32At(reply.payload, 16), 0x80u);
        std::vector<size_t> sizes;
        std::string got;
        for (const auto& block : blocks) {
            EXPECT_EQ(block.header.code, umsp::kDownloadBlock);
            EXPECT_EQ(U32At(block.payload, 0), id);
            sizes.push_back(block.payload.size() - 4);
            got.append(block.payload.begin() + 4, block.payload.end());
        }
        EXPECT_EQ(sizes, c.blocks) << c.size;
        EXPECT_EQ(got, data);
        server->GetStats();
        ASSERT_EQ(progress.reports.size(), c.blocks.size());
        EXPECT_EQ(progress.reports.back(), std::make_pair(uint64_t(c.size), uint64_t(c.size)));
        ++id;
    }
}

TEST_F(BrowserRequests, DownloadOffsetBeyondTheFileAndMissingFilesGetTheirResults) {
    WriteFile(share + "/small", std::string(50, 'x'));
    const auto [beyond, none] = Download(1, 100, "SHARE/small");
    EXPECT_EQ(U32At(beyond.payload, 4), umsp::kResultOffsetTooLarge);
    EXPECT_EQ(U32At(beyond.payload, 12), 50u);
    const auto [missing, none2] = Download(2, 0, "SHARE/nothing-here");
    EXPECT_EQ(U32At(missing.payload, 4), umsp::kResultNotFound);
    // The next message is the reply to the next request: no stray DFRB came in between.
    const auto name = Request(umsp::kNameConnection, NamePayload(3, "n"));
    EXPECT_EQ(name.header.code, umsp::kNameReply);
}

TEST_F(BrowserRequests, ExactMappedDownloadNeedsNoRoot) {
    WriteFile(share + "/Open.dat", "policy");
    const auto [reply, blocks] = Download(1, 0, "APPPOLICYFILE");
    EXPECT_EQ(U32At(reply.payload, 4), 0u);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(std::string(blocks[0].payload.begin() + 4, blocks[0].payload.end()), "policy");
}

TEST_F(BrowserRequests, SubmissionUploadLandsUnderTheMappedFolderInBlocks) {
    const std::string path = "FILESUBMIT|Homework|sub\\a.txt";
    const auto reply = Request(umsp::kUploadFile, UploadPayload(5, 9, 0, path));
    EXPECT_EQ(reply.header.code, umsp::kUploadReply);
    EXPECT_EQ(reply.payload,
              (std::vector<uint8_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Request(umsp::kUploadBlock, BlockPayload(5, false, "abcd")).payload, U32s({5, 0}));
    EXPECT_EQ(Request(umsp::kUploadBlock, BlockPayload(5, true, "efghi")).payload, U32s({5, 0}));
    EXPECT_EQ(ReadFile(received + "/Homework/2024-03-05/sub/a.txt"), "abcdefghi");
    EXPECT_EQ(progress.reports.back(), std::make_pair(uint64_t(9), uint64_t(9)));
    EXPECT_EQ(progress.lastContext, this);
    // The upload is over: a further block for its id is ignored.
    ASSERT_TRUE(peer.SendMessage(umsp::kUploadBlock, BlockPayload(5, true, "zz")));
    EXPECT_EQ(Request(umsp::kNameConnection, NamePayload(6, "n")).header.code, umsp::kNameReply);
}

// A file already there is never written over, however the upload starts: the new one lands
// under the next free numbered name.
TEST_F(BrowserRequests, AnUploadNeverWritesOverAFile) {
    const std::string file = share + "/r.bin";
    WriteFile(file, std::string(1000, 'k'));
    uint32_t id = 1;
    for (const int64_t offset : {int64_t(-1), int64_t(0)}) {
        const auto reply =
            Request(umsp::kUploadFile, UploadPayload(id, 3000, offset, "SHARE/r.bin"));
        EXPECT_EQ(U32At(reply.payload, 4), 0u);
        EXPECT_EQ(U32At(reply.payload, 8), 0u) << "an older file taken for this upload's start";
        Request(umsp::kUploadBlock, BlockPayload(id, true, std::string(3000, 'n')));
        ++id;
    }
    EXPECT_EQ(ReadFile(file), std::string(1000, 'k'));
    EXPECT_EQ(ReadFile(share + "/r (2).bin"), std::string(3000, 'n'));
    EXPECT_EQ(ReadFile(share + "/r (3).bin"), std::string(3000, 'n'));
}

// A cut upload leaves only its partial, never a file under its name; a resume of the same
// upload (path, size and time) continues it, any other upload of the name starts afresh.
TEST_F(BrowserRequests, ACutUploadResumesOnlyAsItselfAndNeverShowsUnderItsName) {
    const auto cut = [&](uint64_t time, const std::string& first) {
        Request(umsp::kUploadFile, UploadPayload(1, 6, 0, "SHARE/u.txt", time));
        Request(umsp::kUploadBlock, BlockPayload(1, false, first));
        peer.Close();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (Connections() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_FALSE(Exists(share + "/u.txt"));
        ASSERT_TRUE(peer.Connect(port));
        ASSERT_TRUE(peer.SendMessage(umsp::kBrowse));
    };
    const auto resume = [&](uint64_t time, const std::string& rest) {
        const auto reply = Request(umsp::kUploadFile, UploadPayload(2, 6, -1, "SHARE/u.txt", time));
        Request(umsp::kUploadBlock, BlockPayload(2, true, rest));
        return U32At(reply.payload, 8);
    };
    cut(100, "abc");
    EXPECT_EQ(resume(100, "def"), 3u);
    EXPECT_EQ(ReadFile(share + "/u.txt"), "abcdef");
    ASSERT_TRUE(std::filesystem::remove(share + "/u.txt"));
    cut(100, "xyz");
    EXPECT_EQ(resume(200, "ABCDEF"), 0u);  // another file of that name: no splice
    EXPECT_EQ(ReadFile(share + "/u.txt"), "ABCDEF");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(share), {}), 1)
        << "a partial was left behind";
}

TEST_F(BrowserRequests, BlockAfterCancelEndsTheConnectionAndLeavesNothing) {
    Request(umsp::kUploadFile, UploadPayload(7, 10, 0, "SHARE/c.bin"));
    Request(umsp::kUploadBlock, BlockPayload(7, false, "part"));
    ASSERT_TRUE(peer.SendMessage(umsp::kCancel, U32s({7})));
    ASSERT_TRUE(peer.SendMessage(umsp::kUploadBlock, BlockPayload(7, false, "late")));
    EXPECT_TRUE(peer.WaitForEnd());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(share), {}), 0);
}

TEST_F(BrowserRequests, CreateDirectoryTreeAndDeleteOnlyWhatThisConnectionStored) {
    ASSERT_EQ(mkdir((share + "/a").c_str(), 0755), 0);
    EXPECT_EQ(Request(umsp::kCreateDir, PathPayload(1, "SHARE/a/b/c")).payload, U32s({1, 0}));
    struct stat status {};
    ASSERT_EQ(stat((share + "/a/b/c").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    Request(umsp::kUploadFile, UploadPayload(2, 1, 0, "SHARE/a/f"));
    Request(umsp::kUploadBlock, BlockPayload(2, true, "x"));
    EXPECT_EQ(Request(umsp::kDeleteFile, PathPayload(3, "SHARE/a/f")).payload, U32s({3, 0}));
    EXPECT_FALSE(Exists(share + "/a/f"));
    WriteFile(share + "/a/g", "someone else's");
    for (const char* path : {"SHARE/a/g", "SHARE/a/b", "SHARE/a/f"}) {
        const auto reply = Request(umsp::kDeleteFile, PathPayload(4, path));
        EXPECT_EQ(U32At(reply.payload, 4), umsp::kResultDeleteFailed) << path;
    }
    EXPECT_EQ(ReadFile(share + "/a/g"), "someone else's");
    EXPECT_TRUE(Exists(share + "/a/b/c"));  // directories stay
    const auto made = Request(umsp::kCreateDir, PathPayload(5, "FILESUBMIT|Art|pictures"));
    EXPECT_EQ(made.payload, U32s({5, 0}));
    EXPECT_TRUE(Exists(received + "/Art/2024-03-05/pictures"));
}

TEST_F(BrowserRequests, NameChangesReportOnlyTheLastNameOnceAtTheEnd) {
    Request(umsp::kNameConnection, NamePayload(1, "first"));
    Request(umsp::kNameConnection, NamePayload(2, "second"));
    EXPECT_EQ(owner.names, (std::vector<std::string>{"first", "second"}));
    peer.Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (Connections() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(owner.Disconnects(), std::vector<std::string>{"second"});
}

struct HostileCase {
    const char* name;
    uint32_t code;
    std::string path;
    uint32_t failure;  // the reply's failure result
};

class Confinement : public BrowserRequests, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(Confinement, RequestIsRefusedAndTouchesNothing) {
    const HostileCase& c = GetParam();
    std::string path = c.path;
    if (path.starts_with("@ACCOUNTS")) path = accounts;
    if (path.starts_with("@BASE")) path = base + path.substr(5);
    std::vector<uint8_t> payload;
    if (c.code == umsp::kUploadFile) payload = UploadPayload(9, 6, 0, path);
    if (c.code == umsp::kDownloadFile) payload = DownloadPayload(9, 0, path);
    if (c.code == umsp::kCreateDir || c.code == umsp::kDeleteFile) payload = PathPayload(9, path);
    const auto reply = Request(c.code, payload);
    EXPECT_EQ(U32At(reply.payload, 0), 9u);
    EXPECT_EQ(U32At(reply.payload, 4), c.failure);
    if (c.code == umsp::kUploadFile) {
        // Even a block sent anyway writes nothing: the upload never opened.
        ASSERT_TRUE(peer.SendMessage(umsp::kUploadBlock, BlockPayload(9, true, "hacked")));
        Request(umsp::kNameConnection, NamePayload(10, "n"));
    }
    EXPECT_EQ(ReadFile(accounts), "secret");
    EXPECT_FALSE(Exists(base + "/x"));
    EXPECT_FALSE(Exists(base + "/outside.txt"));
    EXPECT_FALSE(Exists("/x"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Confinement,
    ::testing::Values(
        HostileCase{"UploadUnmappedAbsolute", umsp::kUploadFile, "@ACCOUNTS",
                    umsp::kResultCannotOpen},
        HostileCase{"UploadSubmitFolderClimbs", umsp::kUploadFile, "FILESUBMIT|../../..|x",
                    umsp::kResultCannotOpen},
        HostileCase{"UploadSubmitFileClimbs", umsp::kUploadFile, "FILESUBMIT|f|../../../x",
                    umsp::kResultCannotOpen},
        HostileCase{"UploadSubmitFileAbsolute", umsp::kUploadFile, "FILESUBMIT|f|/x",
                    umsp::kResultCannotOpen},
        HostileCase{"UploadShareClimbs", umsp::kUploadFile, "SHARE/..\\loginAccount.xml",
                    umsp::kResultCannotOpen},
        HostileCase{"UploadOwnerBug", umsp::kUploadFile, "BUGGY", umsp::kResultCannotOpen},
        HostileCase{"DownloadUnmappedAbsolute", umsp::kDownloadFile, "@ACCOUNTS",
                    umsp::kResultNotFound},
        HostileCase{"DownloadShareClimbs", umsp::kDownloadFile, "SHARE/../loginAccount.xml",
                    umsp::kResultNotFound},
        HostileCase{"CreateDirUnmapped", umsp::kCreateDir, "@BASE/x", umsp::kResultDirFailed},
        HostileCase{"CreateDirClimbs", umsp::kCreateDir, "FILESUBMIT|..|../../x",
                    umsp::kResultDirFailed},
        HostileCase{"DeleteUnmapped", umsp::kDeleteFile, "@ACCOUNTS", umsp::kResultDeleteFailed},
        HostileCase{"DeleteSubmitClimbs", umsp::kDeleteFile, "FILESUBMIT|..|../../loginAccount.xml",
                    umsp::kResultDeleteFailed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace umsptest
