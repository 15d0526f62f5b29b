// The media server over loopback: framing, roles, keep-alive, channel fan-out and shutdown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "Library/LibMiniMediaClient/UmspChannelClient.h"
#include "tests/LibMiniMediaClient/ServerTestSupport.h"

namespace umsptest {
namespace {

constexpr uint32_t kScreenChannel = 10;

std::vector<uint8_t> OpenChannels(std::initializer_list<uint32_t> ids) {
    return umsp::BuildOpenChannels(std::vector<uint32_t>(ids));
}

void PutWords(IMiniMediaServer& server, uint32_t channel, uint32_t first, uint32_t count) {
    for (uint32_t word = first; word < first + count; ++word) {
        ASSERT_EQ(server.PutChannelPacket(channel, &word, sizeof word), 0u);
    }
}

// Reads count CPKTs and checks they carry consecutive words from first.
void ExpectWords(Peer& peer, uint32_t channel, uint32_t first, uint32_t count) {
    for (uint32_t word = first; word < first + count; ++word) {
        const auto message = peer.Read();
        ASSERT_TRUE(message) << "word " << word;
        ASSERT_EQ(message->header.code, umsp::kChannelPacket);
        ASSERT_EQ(message->payload.size(), 8u);
        EXPECT_EQ(U32At(message->payload, 0), channel);
        EXPECT_EQ(U32At(message->payload, 4), word);
    }
}

using MiniMediaServer = ServerTest;

// Spins (yielding) until pred holds or kWaitMs have passed.
template <class Pred>
bool WaitUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A channel exists once some connection's OCHS has been handled, which can take the server
// more than one turn after the peer's send (accept, then read); the first word waits for it.
void PutFirstWordOnceOpen(IMiniMediaServer& server, uint32_t channel, uint32_t word) {
    ASSERT_TRUE(WaitUntil([&] {
        return server.PutChannelPacket(channel, &word, sizeof word) == 0;
    })) << "channel "
        << channel << " never opened";
}

TEST_F(MiniMediaServer, RequestsSplitAndMergedAcrossWritesAreFramedExactly) {
    Peer peer;
    ASSERT_TRUE(peer.Connect(port));
    std::vector<uint8_t> stream = umsp::BuildMessage(umsp::kKeep);
    const auto open = OpenChannels({kScreenChannel});
    stream.insert(stream.end(), open.begin(), open.end());
    const auto keepWithPayload = umsp::BuildMessage(umsp::kKeep, U32s({1, 2, 3}));
    stream.insert(stream.end(), keepWithPayload.begin(), keepWithPayload.end());
    const auto zero = umsp::BuildMessage(umsp::kZero);
    stream.insert(stream.end(), zero.begin(), zero.end());
    // One byte, then a piece that ends inside the second header, then the rest in one go.
    ASSERT_TRUE(peer.Send(std::span(stream).first(1)));
    server->GetStats();
    ASSERT_TRUE(peer.Send(std::span(stream).subspan(1, 17)));
    server->GetStats();
    ASSERT_TRUE(peer.Send(std::span(stream).subspan(18)));
    const auto stats = server->GetStats();
    EXPECT_EQ(stats.connections, 1u);
    EXPECT_EQ(stats.refusedRequests, 0u);
    PutFirstWordOnceOpen(*server, kScreenChannel, 0);
    PutWords(*server, kScreenChannel, 1, 2);
    Advance(100);
    ExpectWords(peer, kScreenChannel, 0, 3);
}

struct RefusedCase {
    const char* name;
    std::vector<std::vector<uint8_t>> messages;
};

class RefusedFirstRequests : public ServerTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFirstRequests, ConnectionIsHalfClosedWithoutReply) {
    Peer peer;
    ASSERT_TRUE(peer.Connect(port));
    for (const auto& message : GetParam().messages) ASSERT_TRUE(peer.Send(message));
    EXPECT_TRUE(peer.WaitForEnd());  // no byte before the end of the stream
    EXPECT_EQ(server->GetStats().refusedRequests, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFirstRequests,
    ::testing::Values(
        RefusedCase{"DownloadFirst",
                    {umsp::BuildMessage(umsp::kDownloadFile, DownloadPayload(1, 0, "x"))}},
        RefusedCase{"ZeroCodeFirst", {umsp::BuildMessage(umsp::kZero)}},
        RefusedCase{"ElevenChannels", {umsp::BuildOpenChannels(std::vector<uint32_t>(11, 1))}},
        RefusedCase{"CountBeyondPayload", {umsp::BuildMessage(umsp::kOpenChannels, U32s({4, 1}))}},
        RefusedCase{"KeepOnBrowser",
                    {umsp::BuildMessage(umsp::kBrowse), umsp::BuildMessage(umsp::kKeep)}},
        RefusedCase{"ZeroOnBrowser",
                    {umsp::BuildMessage(umsp::kBrowse), umsp::BuildMessage(umsp::kZero)}},
        RefusedCase{"CustOnBrowser",
                    {umsp::BuildMessage(umsp::kBrowse), umsp::BuildMessage(umsp::FourCC("CUST"))}},
        RefusedCase{"BrowseOnChannel", {OpenChannels({1}), umsp::BuildMessage(umsp::kBrowse)}},
        RefusedCase{"ShortDownload",
                    {umsp::BuildMessage(umsp::kBrowse),
                     umsp::BuildMessage(umsp::kDownloadFile, U32s({1}))}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniMediaServer, TenChannelsAreAccepted) {
    Peer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Send(OpenChannels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})));
    PutFirstWordOnceOpen(*server, 10, 7);
    Advance(100);
    ExpectWords(peer, 10, 7, 1);
}

// A connection idle on its poll hears a new packet at once: the engine's clock stands still
// here, so only the wake-up on storing can deliver it.
TEST_F(MiniMediaServer, IdleChannelConnectionSendsANewPacketWithoutWaitingForItsPoll) {
    Peer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Send(OpenChannels({kScreenChannel})));
    PutFirstWordOnceOpen(*server, kScreenChannel, 0);  // the connection now waits on its poll
    ExpectWords(peer, kScreenChannel, 0, 1);
    PutWords(*server, kScreenChannel, 1, 2);
    ExpectWords(peer, kScreenChannel, 1, 2);
}

TEST_F(MiniMediaServer, RequestThatCanNeverFitClosesTheConnection) {
    Peer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Send(U32s({umsp::kVersion, umsp::kBrowse, 131072 - 12 + 1})));
    EXPECT_TRUE(peer.WaitForEnd());
    const auto stats = server->GetStats();
    EXPECT_EQ(stats.oversizedRequests, 1u);
    EXPECT_EQ(stats.connections, 0u);
}

TEST_F(MiniMediaServer, KeepAliveHoldsAChannelConnectionAndSilenceDetachesIt) {
    Peer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Send(OpenChannels({kScreenChannel})));
    ASSERT_TRUE(WaitUntil([&] { return server->GetStats().channelConnections == 1; }));
    for (int round = 0; round < 4; ++round) {  // two minutes of KEEP every 25 s
        Advance(25000);
        ASSERT_TRUE(peer.Send(umsp::BuildMessage(umsp::kKeep)));
        server->GetStats();
    }
    Advance(29999);
    EXPECT_EQ(Connections(), 1u);
    Advance(1);
    EXPECT_EQ(Connections(), 0u);
    EXPECT_EQ(server->GetStats().channelConnections, 0u);
    EXPECT_TRUE(peer.WaitForEnd());
    EXPECT_EQ(server->PutChannelPacket(kScreenChannel, "x", 1), 5u);  // the channel closed with it
}

TEST_F(MiniMediaServer, NamedBrowserConnectionReportsItsEndOnceWhenItTimesOut) {
    Peer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.SendMessage(umsp::kBrowse));
    ASSERT_TRUE(peer.SendMessage(umsp::kNameConnection, NamePayload(1, "OLD")));
    ASSERT_TRUE(peer.Read());
    Advance(20000);
    ASSERT_TRUE(peer.SendMessage(umsp::kNameConnection, NamePayload(2, "001A2B3C4D5E")));
    const auto reply = peer.Read();  // any request restarts the keep-alive time
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.code, umsp::kNameReply);
    EXPECT_EQ(reply->payload, U32s({2, 0}));
    Advance(29999);
    EXPECT_EQ(Connections(), 1u);
    EXPECT_EQ(server->GetStats().channelConnections, 0u) << "a browser holds no channel";
    EXPECT_TRUE(owner.Disconnects().empty());
    Advance(1);
    EXPECT_TRUE(peer.WaitForEnd());
    EXPECT_EQ(owner.Disconnects(), std::vector<std::string>{"001A2B3C4D5E"});
}

TEST_F(MiniMediaServer, OwnerEndsAnEarlierConnectionThatUsedTheSameName) {
    IMiniMediaServer* raw = server.get();
    std::vector<std::pair<std::string, long>> seen;
    owner.mapper = [&](MM_REQUEST request, void* record) {
        if (request != MM_NAME_CONNECTION) return;
        const auto* name = static_cast<MM_NAME_RECORD*>(record);
        for (const auto& [earlier, task] : seen) {
            if (earlier == name->name) raw->TerminateTask(task);
        }
        seen.emplace_back(name->name, name->task);
    };
    Peer first;
    Peer second;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(first.SendMessage(umsp::kBrowse));
    ASSERT_TRUE(first.SendMessage(umsp::kNameConnection, NamePayload(1, "001A2B3C4D5E")));
    ASSERT_TRUE(first.Read());
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(second.SendMessage(umsp::kBrowse));
    ASSERT_TRUE(second.SendMessage(umsp::kNameConnection, NamePayload(1, "001A2B3C4D5E")));
    ASSERT_TRUE(second.Read());
    EXPECT_TRUE(first.WaitForEnd());
    EXPECT_EQ(Connections(), 1u);
    EXPECT_EQ(owner.Disconnects(), std::vector<std::string>{"001A2B3C4D5E"});
}

// Collects what a channel client hands its owner (on the client's thread).
class PacketSink : public IUMSPChannelClientCallback {
public:
    void OnChannelConnected(uint32_t) override {}
    void OnChannelConnectFailed(uint32_t) override {}
    void OnDisconnected(uint32_t) override {}
    void OnChannelPacket(uint32_t, uint32_t channel, void* data, uint32_t length) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (channel == kScreenChannel && length == 4) {
            uint32_t word;
            std::memcpy(&word, data, 4);
            words.push_back(word);
        }
        m_changed.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                  [&] { return words.size() >= count; });
    }
    std::vector<uint32_t> Words() {
        std::lock_guard<std::mutex> lock(m_lock);
        return words;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<uint32_t> words;
};

TEST_F(MiniMediaServer, ChannelFansOutToEveryClientAndTheLocalViewerDoesNotHoldItBack) {
    // Two remote peers (127.0.0.2) and the product's channel client as the local viewer.
    Peer remoteA;
    Peer remoteB;
    ASSERT_TRUE(remoteA.Connect(port));
    ASSERT_TRUE(remoteB.Connect(port));
    ASSERT_TRUE(remoteA.Send(OpenChannels({kScreenChannel})));
    ASSERT_TRUE(remoteB.Send(OpenChannels({11, kScreenChannel})));
    PacketSink sink;
    UMSPChannelClientPtr viewer(CreateUMSPChannelClient(&sink, 0));
    constexpr uint32_t kViewerOnly = 12;
    const uint32_t ids[] = {kViewerOnly, kScreenChannel};
    ASSERT_TRUE(viewer->Connect(0, kLoopback, port, 2000, 2, ids));
    // Channel 12 exists once the viewer's OCHS has been handled (its reading starts there).
    ASSERT_TRUE(WaitUntil([&] { return server->PutChannelPacket(kViewerOnly, "v", 1) == 0; }));
    ASSERT_EQ(Connections(), 3u);
    // Channel 11 first: B, which opened 11 first, meets it at the head of its first round
    // however the collections fall while packets arrive.
    const uint32_t eleven = 0xE1E7;
    PutFirstWordOnceOpen(*server, 11, eleven);
    PutWords(*server, kScreenChannel, 0, 40);  // more than one collection of 32
    ExpectWords(remoteA, kScreenChannel, 0, 40);
    std::vector<uint32_t> seenByB;
    for (int i = 0; i < 41; ++i) {
        const auto message = remoteB.Read();
        ASSERT_TRUE(message);
        seenByB.push_back(U32At(message->payload, 4));
    }
    EXPECT_EQ(seenByB.front(), eleven);
    ASSERT_TRUE(sink.WaitFor(40));
    std::vector<uint32_t> expected(40);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(sink.Words(), expected);
    EXPECT_EQ(server->GetChannelMaxBufferUsage(), 0.0f);
    // Remote A stops reading from the store's point of view only when it falls behind; close
    // both remotes and the local viewer alone never raises the usage.
    remoteA.Close();
    remoteB.Close();
    ASSERT_TRUE(WaitUntil([&] { return Connections() == 1; }));
    PutWords(*server, kScreenChannel, 40, 10);
    EXPECT_EQ(server->GetChannelMaxBufferUsage(), 0.0f);
}

// A screen stream's frames (25 full-size packets each) to several clients at once, more than
// their sockets hold: every client reads every packet, byte for byte and in order.
TEST_F(MiniMediaServer, FramesOfFullPacketsReachEveryClientByteForByte) {
    constexpr int kClients = 6;
    constexpr uint32_t kPackets = 8 * 25;
    constexpr size_t kPacketBytes = umsp::kMaxChannelPayload;
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < kClients; ++i) {
        peers.push_back(std::make_unique<Peer>());
        ASSERT_TRUE(peers.back()->Connect(port));
        ASSERT_TRUE(peers.back()->Send(OpenChannels({kScreenChannel})));
    }
    // A reader starts at the newest packet: every client's channel is open before the first.
    ASSERT_TRUE(WaitUntil([&] { return server->GetStats().channelConnections == kClients; }));
    const auto packetBytes = [&](uint32_t packet) {
        std::vector<uint8_t> bytes(kPacketBytes);
        for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = uint8_t(packet * 31 + j);
        return bytes;
    };
    for (uint32_t packet = 0; packet < kPackets; ++packet) {
        const auto bytes = packetBytes(packet);
        ASSERT_EQ(server->PutChannelPacket(kScreenChannel, bytes.data(), uint32_t(bytes.size())),
                  0u);
    }
    for (int i = 0; i < kClients; ++i) {
        for (uint32_t packet = 0; packet < kPackets; ++packet) {
            const auto message = peers[i]->Read();
            ASSERT_TRUE(message) << "client " << i << " packet " << packet;
            ASSERT_EQ(message->header.code, umsp::kChannelPacket);
            ASSERT_EQ(U32At(message->payload, 0), kScreenChannel);
            const auto bytes = packetBytes(packet);
            ASSERT_TRUE(std::equal(message->payload.begin() + 4, message->payload.end(),
                                   bytes.begin(), bytes.end()))
                << "client " << i << " packet " << packet;
        }
        EXPECT_TRUE(peers[i]->NothingPending()) << "client " << i;
    }
}

TEST_F(MiniMediaServer, ShutdownClosesEveryConnectionAndReportsEachNameOnce) {
    const std::string dir = testing::TempDir() + "mms-shutdown-XXXXXX";
    std::vector<char> pattern(dir.begin(), dir.end());
    pattern.push_back('\0');
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root(pattern.data());
    {
        FILE* f = std::fopen((root + "/big.bin").c_str(), "wb");
        std::vector<char> data(1 << 20, 'b');
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    owner.mapper = [&](MM_REQUEST request, void* record) {
        if (request == MM_DOWNLOAD_FILE)
            static_cast<MM_DOWNLOAD_RECORD*>(record)->localPath = root + "/big.bin";
        if (request == MM_UPLOAD_FILE) {
            auto* upload = static_cast<MM_UPLOAD_RECORD*>(record);
            upload->localRoot = root;
            upload->localPath = root + "/up.bin";
        }
    };
    Peer channel1, channel2, browserA, browserB;
    for (Peer* p : {&channel1, &channel2, &browserA, &browserB}) ASSERT_TRUE(p->Connect(port));
    ASSERT_TRUE(channel1.Send(OpenChannels({kScreenChannel})));
    ASSERT_TRUE(channel2.Send(OpenChannels({kScreenChannel, 11})));
    ASSERT_TRUE(browserA.SendMessage(umsp::kBrowse));
    ASSERT_TRUE(browserA.SendMessage(umsp::kNameConnection, NamePayload(1, "A")));
    ASSERT_TRUE(browserA.SendMessage(umsp::kDownloadFile, DownloadPayload(2, 0, "big")));
    ASSERT_TRUE(browserB.SendMessage(umsp::kBrowse));
    ASSERT_TRUE(browserB.SendMessage(umsp::kNameConnection, NamePayload(1, "B")));
    ASSERT_TRUE(browserB.SendMessage(umsp::kUploadFile, UploadPayload(3, 100, 0, "up")));
    ASSERT_TRUE(browserB.Read());  // NAMR
    ASSERT_TRUE(browserB.Read());  // UPFR: the upload is open
    server->GetStats();
    PutWords(*server, kScreenChannel, 0, 2000);  // the channel peers read nothing: queues fill
    Advance(100);
    EXPECT_EQ(Connections(), 4u);

    ASSERT_TRUE(server->Shutdown());
    for (Peer* p : {&channel1, &channel2, &browserA, &browserB}) EXPECT_TRUE(p->WaitForEnd());
    auto names = owner.Disconnects();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    server.reset();  // Release after Shutdown reports nothing more
    EXPECT_EQ(owner.Disconnects().size(), 2u);
    std::remove((root + "/big.bin").c_str());
    std::remove((root + "/up.bin").c_str());
    rmdir(root.c_str());
}

size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

// Leaves `spare` descriptors free under a soft limit a little above what is open now, until
// destroyed; then frees them and puts the limit back.
class DescriptorSqueeze {
public:
    explicit DescriptorSqueeze(int spare) {
        if (getrlimit(RLIMIT_NOFILE, &m_saved) != 0) return;
        rlimit low = m_saved;
        low.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, OpenDescriptors() + 64);
        m_lowered = setrlimit(RLIMIT_NOFILE, &low) == 0;
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) m_filler.push_back(fd);
        for (int i = 0; i < spare && !m_filler.empty(); ++i) {
            close(m_filler.back());
            m_filler.pop_back();
        }
    }
    ~DescriptorSqueeze() {
        for (int fd : m_filler) close(fd);
        if (m_lowered) setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorSqueeze(const DescriptorSqueeze&) = delete;
    DescriptorSqueeze& operator=(const DescriptorSqueeze&) = delete;
    bool Holds() const { return m_lowered && !m_filler.empty(); }

private:
    rlimit m_saved{};
    bool m_lowered = false;
    std::vector<int> m_filler;
};

// Descriptors run out at each step of a start in turn (the epoll set, the wake pipe, the
// listener): the start fails, frees once what it made and keeps no descriptor. The release
// runs with descriptors to spare: the sanitizer's own check of a virtual call needs a pipe.
TEST_F(MiniMediaServer, AStartOutOfDescriptorsAtAnyStepFailsAndKeepsNothing) {
    RecordingOwner quiet;
    MiniMediaServerPtr(CreateMiniMediaServer(&quiet))->Startup(0, 0);
    const size_t before = OpenDescriptors();
    int started = 0;
    for (int spare = 0; spare <= 6; ++spare) {
        SCOPED_TRACE(spare);
        MiniMediaServerPtr second;
        bool up = false;
        {
            DescriptorSqueeze squeeze(spare);
            ASSERT_TRUE(squeeze.Holds());
            second.reset(CreateMiniMediaServer(&quiet));
            up = second && second->Startup(0, 0);
        }
        second.reset();
        started += up ? 1 : 0;
        EXPECT_EQ(OpenDescriptors(), before);
    }
    EXPECT_GT(started, 0) << "no start had descriptors enough";
    EXPECT_LT(started, 7) << "no start ran out of descriptors";
}

// A start that fails tells its caller why through errno, as the console's start message
// shows it: out of descriptors at whichever step (the epoll set, the wake pipe, the listener),
// or a port another server holds; never an error of the start's own clean-up.
TEST_F(MiniMediaServer, AFailedStartLeavesTheReasonOfTheStepThatFailed) {
    RecordingOwner quiet;
    // One start and release with descriptors to spare first: the sanitizer's check of a first
    // virtual call on a type needs a pipe.
    MiniMediaServerPtr(CreateMiniMediaServer(&quiet))->Startup(0, 0);
    int failed = 0, started = 0;
    for (int spare = 0; spare <= 6; ++spare) {
        SCOPED_TRACE(spare);
        MiniMediaServerPtr second(CreateMiniMediaServer(&quiet));
        ASSERT_TRUE(second);
        bool up = false;
        int error = 0;
        {
            DescriptorSqueeze squeeze(spare);
            ASSERT_TRUE(squeeze.Holds());
            errno = 0;
            up = second->Startup(0, 0);
            error = errno;
        }
        if (up) {
            ++started;
            continue;
        }
        ++failed;
        EXPECT_EQ(error, EMFILE) << std::strerror(error);
    }
    EXPECT_GE(failed, 3) << "each step that takes a descriptor should have run out once";
    EXPECT_GT(started, 0);

    MiniMediaServerPtr rival(CreateMiniMediaServer(&quiet));
    ASSERT_TRUE(rival);
    errno = 0;
    EXPECT_FALSE(rival->Startup(0, port));
    EXPECT_EQ(errno, EADDRINUSE) << std::strerror(errno);
}

}  // namespace
}  // namespace umsptest
