// The student client's own-packet path: numbering and bundling of the packets a student draws,
// the notification codes it gives the frame, the bounded send queue, and its send thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibWhiteboard/WBClientMainWork.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardClientRecords.h"
#include "tests/LibWhiteboard/WhiteboardTestPackets.h"

namespace {

using namespace wb;

constexpr uint32_t kClientLocal = 0x0300C80A;
constexpr uint32_t kClientStamp = 0x1234;
constexpr uint32_t kClientTag = 7;

struct ClientNotice {
    int code;
    std::vector<uint8_t> bytes;
};

class ClientRecordingSink : public IWbClientFrameSink {
public:
    void nativeNotifySyncBufSizeBuffer(int code, int size, const uint8_t* buffer) override {
        notices.push_back({code, std::vector<uint8_t>(buffer, buffer + size)});
    }
    std::vector<ClientNotice> notices;
};

class ClientRecordingWork : public WBClientMainWork {
public:
    std::vector<std::vector<uint8_t>> bundles;
    std::vector<uint32_t> addresses;
    int waits = 0;
    // Stands in for the send thread returning a block during the wait; 0: never.
    int returnAtWait = 0;

protected:
    void SendBundle(const uint8_t* bundle, int length, uint32_t address) override {
        bundles.emplace_back(bundle, bundle + length);
        addresses.push_back(address);
    }
    void WaitForFreeBlock() override {
        if (++waits == returnAtWait) {
            std::vector<uint8_t> drained;
            TakeQueuedPacket(drained);
        }
    }
};

class ClientMainWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        WBClientMainWork::SetFrameSink(&sink);
        client.SetLocalAddress(kClientLocal);
        client.SetSessionStamp(kClientStamp);
        client.SetBundleTag(kClientTag);
    }
    void TearDown() override { WBClientMainWork::SetFrameSink(nullptr); }

    bool Send(const std::vector<uint8_t>& packet) {
        return client.SendData(packet.data(), static_cast<int>(packet.size()));
    }

    ClientRecordingSink sink;
    ClientRecordingWork client;
};

// A packet as the canvas hands it: not numbered, address not yet its own.
std::vector<uint8_t> ClientDrawn(uint32_t kind, uint32_t type, Finish finish = kNotFinish) {
    ORVSB_PACKET h;
    h.dwKind = kind;
    h.dwCanvasId = ORV_CANVAS_ID_CODRAW;
    h.dwType = type;
    h.bFinish = finish;
    h.nGraphID = 99;
    h.nPacketNo = 99;
    return MakePacket(h, {}, 8);
}

struct ClientNumberingRow {
    const char* name;
    uint32_t kind;
    uint32_t type;
    Finish finish;
    // Expected: -1 where the field keeps what the canvas wrote.
    int64_t graphId, order, packetNo, finishNo;
    std::vector<int> codes;  // to the frame
    bool bundled;
};

TEST_F(ClientMainWorkTest, NumbersKeepsAndBundlesTheStudentsPackets) {
    client.SetNumbering(true);
    const ClientNumberingRow rows[] = {
        {"begin: order 0, new graph id",
         PT_GRAPH,
         DATA_BEGIN,
         kNotFinish,
         0,
         0,
         0,
         -1,
         {kClientFreeOwnPackets, kClientKeepOwnPacket},
         false},
        {"point follows",
         PT_GRAPH,
         DATA_MIDDLE,
         kNotFinish,
         -1,
         1,
         1,
         -1,
         {kClientKeepOwnPacket},
         false},
        {"colour follows",
         PT_GRAPH,
         ORVSB_SETCLR_PACKET,
         kNotFinish,
         -1,
         2,
         2,
         -1,
         {kClientKeepOwnPacket},
         false},
        {"finish: next finish number, sent",
         PT_GRAPH,
         ORVSB_FINISH_PACKET,
         kFinish,
         -1,
         3,
         3,
         0,
         {kClientKeepOwnPacket},
         true},
        {"canvas option numbered then dropped",
         PT_OPTION,
         ORVSB_SETBKCLR_PACKET,
         kNotFinish,
         -1,
         -1,
         4,
         -1,
         {},
         false},
        {"picture begins the next shape",
         PT_GRAPH,
         ORVSB_INSERTPIC_PACKET,
         kNotFinish,
         1,
         0,
         5,
         -1,
         {kClientFreeOwnPackets, kClientKeepOwnPacket},
         false},
        {"its finish",
         PT_GRAPH,
         ORVSB_FINISH_PACKET,
         kFinish,
         -1,
         1,
         6,
         1,
         {kClientKeepOwnPacket},
         true},
    };
    size_t kept = 0;
    for (const ClientNumberingRow& row : rows) {
        SCOPED_TRACE(row.name);
        sink.notices.clear();
        const size_t bundlesBefore = client.bundles.size();
        const std::vector<uint8_t> drawn = ClientDrawn(row.kind, row.type, row.finish);
        ASSERT_TRUE(Send(drawn));

        std::vector<int> codes;
        for (const ClientNotice& n : sink.notices) codes.push_back(n.code);
        EXPECT_EQ(codes, row.codes);
        ASSERT_EQ(client.bundles.size(), bundlesBefore + (row.bundled ? 1 : 0));
        if (row.kind != PT_GRAPH) continue;

        client.OwnPackets().GetLock().Lock();
        ASSERT_EQ(client.OwnPackets().Packets().size(), ++kept);
        const ORVSB_PACKET h = wbtest::HeaderOf(client.OwnPackets().Packets().back().packet);
        client.OwnPackets().GetLock().Unlock();
        EXPECT_EQ(h.dwIpAddress, kClientLocal);
        EXPECT_EQ(h.bNumbered, 1);
        EXPECT_EQ(h.nPacketNo, row.packetNo);
        EXPECT_EQ(h.nPacketOrder, row.order);
        if (row.graphId >= 0) EXPECT_EQ(h.nGraphID, row.graphId);
        if (row.finishNo >= 0) EXPECT_EQ(h.nFinishNo, row.finishNo);
        // The frame keeps the copy it is handed, before the finish number is assigned.
        EXPECT_EQ(sink.notices.back().bytes.size(), drawn.size());

        if (!row.bundled) continue;
        const std::vector<uint8_t>& bundle = client.bundles.back();
        EXPECT_EQ(bundle.size(), drawn.size() + WBClientMainWork::kBundleHeaderAndLength);
        EXPECT_EQ(client.addresses.back(), kRouteTeacher);
        WbBundleView view;
        ASSERT_EQ(ParseBundle(bundle, view), BundleCheck::Ok);
        EXPECT_EQ(view.header.sessionStamp, kClientStamp);
        EXPECT_EQ(view.header.route, kClientTag);
        EXPECT_EQ(view.header.kind, kBundleKindClass);
        EXPECT_EQ(GetWord(bundle, kBundleHeaderSize), drawn.size()) << "its length word";
        EXPECT_EQ(wbtest::HeaderOf({bundle.begin() + kBundleHeaderSize + 4, bundle.end()}), h);
    }
}

struct ClientQueuedRow {
    const char* name;
    bool numbering;
    uint32_t kind;
    uint32_t type;
};

TEST_F(ClientMainWorkTest, QueuesThumbnailsAndUnnumberedPacketsUnchangedButTheAddress) {
    const ClientQueuedRow rows[] = {
        {"thumbnail with numbering on", true, PT_THUMBNAIL, 8},
        {"thumbnail with numbering off", false, PT_THUMBNAIL, 8},
        {"canvas option with numbering off", false, PT_OPTION, ORVSB_SETBKCLR_PACKET},
        {"graphics with numbering off", false, PT_GRAPH, DATA_BEGIN},
    };
    for (const ClientQueuedRow& row : rows) {
        SCOPED_TRACE(row.name);
        client.SetNumbering(row.numbering);
        sink.notices.clear();
        std::vector<uint8_t> drawn = ClientDrawn(row.kind, row.type);
        ASSERT_TRUE(Send(drawn));
        EXPECT_TRUE(sink.notices.empty());
        EXPECT_TRUE(client.bundles.empty());
        std::vector<uint8_t> queued;
        ASSERT_TRUE(client.TakeQueuedPacket(queued));
        PutWord(drawn, kOffIpAddress, kClientLocal);
        EXPECT_EQ(queued, drawn);
        EXPECT_FALSE(client.TakeQueuedPacket(queued));
    }
}

TEST_F(ClientMainWorkTest, AFullSendQueueWaitsBoundedThenDropsAndReports) {
    const std::vector<uint8_t> thumb = ClientDrawn(PT_THUMBNAIL, 8);
    for (int i = 0; i < WBClientMainWork::kSendQueueBlocks; ++i) ASSERT_TRUE(Send(thumb)) << i;

    client.returnAtWait = 3;  // the send thread returns a block during the third pause
    EXPECT_TRUE(Send(thumb));
    EXPECT_EQ(client.waits, 3);

    client.waits = 0;
    client.returnAtWait = 0;
    EXPECT_FALSE(Send(thumb));
    EXPECT_EQ(client.waits, WBClientMainWork::kSendBufferAttempts - 1);
    EXPECT_EQ(client.DroppedSends(), 1u);
}

TEST_F(ClientMainWorkTest, RefusesBytesWithoutAPacketHeader) {
    const std::vector<uint8_t> shortBytes(kHeaderSize - 1, 0);
    EXPECT_FALSE(Send(shortBytes));
    EXPECT_FALSE(client.SendData(nullptr, 60));
    EXPECT_EQ(client.DroppedSends(), 2u);
}

TEST_F(ClientMainWorkTest, TheOwnPacketListDropsItsOldestWhenFull) {
    client.SetNumbering(true);
    const std::vector<uint8_t> point = ClientDrawn(PT_GRAPH, DATA_MIDDLE);
    for (uint32_t i = 0; i < WBClientMainWork::kOwnPacketCapacity + 2; ++i)
        ASSERT_TRUE(Send(point));
    client.OwnPackets().GetLock().Lock();
    EXPECT_EQ(client.OwnPackets().Packets().size(), WBClientMainWork::kOwnPacketCapacity);
    EXPECT_EQ(client.OwnPackets().Packets().front().Word(kOffPacketNo), 2u);
    client.OwnPackets().GetLock().Unlock();
}

TEST_F(ClientMainWorkTest, NotifySyncHandsTheFrameACopyAndNothingWithoutASink) {
    const uint8_t address[] = {10, 200, 0, 3};
    WBClientMainWork::nativeNotifySync(kClientLocalAddress, 4, address);
    WBClientMainWork::nativeNotifySync(kClientReset, 0, nullptr);
    ASSERT_EQ(sink.notices.size(), 2u);
    EXPECT_EQ(sink.notices[0].bytes, std::vector<uint8_t>(address, address + 4));
    EXPECT_TRUE(sink.notices[1].bytes.empty());
    WBClientMainWork::SetFrameSink(nullptr);
    WBClientMainWork::nativeNotifySync(kClientReset, 0, nullptr);
    EXPECT_EQ(sink.notices.size(), 2u);
}

TEST_F(ClientMainWorkTest, OnlyARegisteredClientIsFound) {
    EXPECT_EQ(WBClientMainWork::GetWbClientMainWorkInstance(), nullptr);
    {
        ClientRecordingWork registered;
        g_pWhiteboardCient = &registered;
        EXPECT_EQ(WBClientMainWork::GetWbClientMainWorkInstance(), &registered);
    }
    EXPECT_EQ(WBClientMainWork::GetWbClientMainWorkInstance(), nullptr);
}

// The send thread bundles what is queued and stops promptly when asked.
class ClientThreadedWork : public WBClientMainWork {
public:
    std::mutex mutex;
    std::condition_variable sent;
    std::vector<std::vector<uint8_t>> bundles;

protected:
    void SendBundle(const uint8_t* bundle, int length, uint32_t) override {
        std::lock_guard lock(mutex);
        bundles.emplace_back(bundle, bundle + length);
        sent.notify_all();
    }
};

TEST(ClientSendThread, DrainsTheQueueIntoBundlesAndStops) {
    ClientThreadedWork client;
    ASSERT_TRUE(client.StartSendThread());
    EXPECT_FALSE(client.StartSendThread());
    const std::vector<uint8_t> thumb = ClientDrawn(PT_THUMBNAIL, 8);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.SendData(thumb.data(), int(thumb.size())));
    {
        std::unique_lock lock(client.mutex);
        ASSERT_TRUE(client.sent.wait_for(lock, std::chrono::seconds(10),
                                         [&] { return client.bundles.size() == 3; }));
        EXPECT_EQ(client.bundles[0].size(),
                  thumb.size() + WBClientMainWork::kBundleHeaderAndLength);
    }
    client.StopSendThread();
    client.StopSendThread();
}

}  // namespace
