// The communication layer's engine on a virtual network: header checks and routing, deferred
// deletion, time-outs by identifier and timer id, registries, and the send queue.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Library/LibComm/ByteCursor.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace {

constexpr uint32_t kPing = 0x50494E47;  // "PING"

std::vector<uint8_t> Datagram(uint32_t type, uint32_t version, uint32_t payloadLength,
                              const _GUID& id, size_t totalBytes) {
    std::vector<uint8_t> bytes(totalBytes, 0);
    CByteWriter out(bytes);
    out.WriteU32(type);
    out.WriteU32(version);
    out.WriteU32(payloadLength);
    out.WriteBytes(id.bytes.data(), 16);
    return bytes;
}

class RecordingTransaction final : public CTransactionHandler {
public:
    RecordingTransaction(ICommunicationLayer* layer, bool deleteOnReceive = false)
        : CTransactionHandler(layer, nullptr), m_deleteOnReceive(deleteOnReceive) {}
    void OnTimeout(uint32_t timerId) override { timeouts.push_back(timerId); }
    void OnSendComplete(const void*, uint32_t length) override {
        sent.push_back(length);
        if (requeueOnce) {
            requeueOnce = false;
            IBufferItem* item = m_pComLayer->AllocBufferItem();
            item->SetLength(31);
            item->SetTransactionID(GetID());
            item->SetDstIpAddress(CIpAddress::FromHostPort(VirtualNetwork::GroupAddress(), 4705));
            m_pComLayer->AddToSendBuffer(item);
        }
    }
    void OnReceiveComplete(const void*, uint32_t length) override {
        received.push_back(length);
        if (m_deleteOnReceive) DeleteFromTransactionManager();
    }
    static inline int destroyed = 0;
    std::vector<uint32_t> timeouts;
    std::vector<uint32_t> sent;
    std::vector<uint32_t> received;
    bool requeueOnce = false;

private:
    ~RecordingTransaction() override { ++destroyed; }
    bool m_deleteOnReceive;
};

class PingHandler final : public CPacketHandler {
public:
    using CPacketHandler::CPacketHandler;
    uint32_t GetPacketMagic() override { return kPing; }
    void ProcessPacket(const void*, uint32_t length) override { lengths.push_back(length); }
    long Refs() {
        AddRef();
        return Release();
    }
    std::vector<uint32_t> lengths;

private:
    ~PingHandler() override = default;
};

class ChannelEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        receiver = &net.AddPeer("10.0.0.2");
        handler = new PingHandler(receiver->layer.Get());
        auto handlers =
            RefPtr<IPacketHandlerManager>::Adopt(receiver->layer->GetPacketHandlerManager());
        ASSERT_EQ(handlers->AddPacketHandler(handler), 1);
    }
    void TearDown() override { handler->Release(); }

    void Inject(std::vector<uint8_t> bytes, uint32_t from = VirtualNetwork::Address("10.0.0.9")) {
        net.Inject(from, CIpAddress::FromHostPort(receiver->address, 4705), std::move(bytes));
        net.RunFor(0);
    }

    VirtualNetwork net;
    VirtualNetwork::Peer* receiver = nullptr;
    PingHandler* handler = nullptr;
};

TEST_F(ChannelEngineTest, HeaderChecksDropAndCountEachReason) {
    const _GUID id = NewRandomGuid();
    const auto& drops = receiver->layer->Drops();
    Inject(Datagram(kPing, 0x00010000, 0, id, 28));  // the smallest valid datagram
    auto shortOne = Datagram(kPing, 0x00010000, 0, id, 28);
    shortOne.pop_back();
    Inject(shortOne);
    Inject(Datagram(kPing, 0x00010000, 0xFFFFFFFF, id, 64));
    Inject(Datagram(kPing, 0x00010000, 37, id, 64));  // one byte more than there is
    Inject(Datagram(kPing, 0x00020000, 0, id, 28));
    Inject(Datagram(kPing, 0x00010000, 0, id, 28), receiver->address);  // our own echo
    Inject(Datagram(kPing, 0x00010000, 0, id, 28), 0);
    Inject(Datagram(0x4E4F4E45, 0x00010000, 0, id, 28));  // nobody handles "NONE"

    EXPECT_EQ(handler->lengths, std::vector<uint32_t>{28});
    EXPECT_EQ(drops.shortHeader, 1u);
    EXPECT_EQ(drops.badLength, 2u);
    EXPECT_EQ(drops.badVersion, 1u);
    EXPECT_EQ(drops.fromSelfOrNobody, 2u);
    EXPECT_EQ(drops.unrouted, 1u);
}

TEST_F(ChannelEngineTest, IdentifierOfALiveTransactionWinsOverTheTypeHandler) {
    auto* transaction = new RecordingTransaction(receiver->layer.Get());
    ASSERT_TRUE(transaction->AddToTransactionManager());
    Inject(Datagram(kPing, 0x00010000, 4, *transaction->GetID(), 32));
    EXPECT_EQ(transaction->received, std::vector<uint32_t>{32});
    EXPECT_TRUE(handler->lengths.empty());
    transaction->Release();
}

TEST_F(ChannelEngineTest, TransactionDeletingItselfHearsNothingMoreAndDiesAtCycleEnd) {
    RecordingTransaction::destroyed = 0;
    auto* transaction = new RecordingTransaction(receiver->layer.Get(), true);
    ASSERT_TRUE(transaction->AddToTransactionManager());
    const _GUID id = *transaction->GetID();
    transaction->Release();  // the manager's reference is the only one left

    Inject(Datagram(kPing, 0x00010000, 0, id, 28));
    EXPECT_EQ(RecordingTransaction::destroyed, 1);
    EXPECT_EQ(receiver->layer->LiveTransactions(), 0u);
    Inject(Datagram(kPing, 0x00010000, 0, id, 28));
    EXPECT_EQ(handler->lengths.size(), 1u);  // now routed by type instead
}

TEST_F(ChannelEngineTest, TimeoutsFireInDueOrderAndUnregisterRemovesEveryMatch) {
    auto* transaction = new RecordingTransaction(receiver->layer.Get());
    ASSERT_TRUE(transaction->AddToTransactionManager());
    ICommunicationLayer& layer = *receiver->layer;
    EXPECT_EQ(layer.RegisterTimeout(transaction->GetID(), 1000, 0), 1);
    EXPECT_EQ(layer.RegisterTimeout(transaction->GetID(), 1000, 0), 1);
    EXPECT_EQ(layer.RegisterTimeout(transaction->GetID(), 300, 2), 1);
    EXPECT_EQ(layer.RegisterTimeout(transaction->GetID(), 200, 1), 1);
    layer.UnregisterTimeout(transaction->GetID(), 0);
    EXPECT_EQ(receiver->layer->ArmedTimeouts(), 2u);

    const uint64_t start = net.Now();
    net.RunFor(199);
    EXPECT_TRUE(transaction->timeouts.empty());
    net.RunFor(2000);
    EXPECT_EQ(transaction->timeouts, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(net.Now(), start + 2199);
    transaction->Release();
}

TEST_F(ChannelEngineTest, NoTimeoutsWhileStoppedAndShutdownDropsTheArmedOnes) {
    auto* transaction = new RecordingTransaction(receiver->layer.Get());
    ASSERT_TRUE(transaction->AddToTransactionManager());
    ASSERT_EQ(receiver->layer->RegisterTimeout(transaction->GetID(), 10, 0), 1);
    receiver->layer->Shutdown();
    EXPECT_EQ(receiver->layer->ArmedTimeouts(), 0u);
    EXPECT_EQ(receiver->layer->RegisterTimeout(transaction->GetID(), 10, 0), 0);
    net.RunFor(100);
    EXPECT_TRUE(transaction->timeouts.empty());
    transaction->Release();
}

TEST_F(ChannelEngineTest, RegistriesRefuseDuplicatesWithoutTakingAReference) {
    auto* first = new RecordingTransaction(receiver->layer.Get());
    ASSERT_TRUE(first->AddToTransactionManager());
    auto transactions =
        RefPtr<ITransactionManager>::Adopt(receiver->layer->GetTransactionManager());
    auto* second = new RecordingTransaction(receiver->layer.Get());
    EXPECT_EQ(transactions->AddTransaction(first->GetID(), second), 0);
    second->Release();
    first->Release();

    auto handlers =
        RefPtr<IPacketHandlerManager>::Adopt(receiver->layer->GetPacketHandlerManager());
    const long before = handler->Refs();
    auto* twin = new PingHandler(receiver->layer.Get());
    EXPECT_EQ(handlers->AddPacketHandler(twin), 0);
    EXPECT_EQ(handler->Refs(), before);
    twin->Release();
}

struct CollectingSink final : IDatagramSink {
    void SendDatagram(const uint8_t*, uint32_t length, const CIpAddress&) override {
        lengths.push_back(length);
    }
    std::vector<uint32_t> lengths;
};

TEST_F(ChannelEngineTest, QueuedDatagramsLeaveInOrderAndRequeuedOnesInTheSameCycle) {
    auto* transaction = new RecordingTransaction(receiver->layer.Get());
    ASSERT_TRUE(transaction->AddToTransactionManager());
    transaction->requeueOnce = true;
    for (uint32_t length : {28u, 29u, 30u}) {
        IBufferItem* item = receiver->layer->AllocBufferItem();
        ASSERT_EQ(item->GetSize(), 1440u);
        item->SetLength(length);
        const _GUID other = NewRandomGuid();
        item->SetTransactionID(length == 28 ? transaction->GetID() : &other);
        item->SetDstIpAddress(CIpAddress::FromHostPort(VirtualNetwork::Address("10.0.0.1"), 4705));
        receiver->layer->AddToSendBuffer(item);
    }
    CollectingSink sink;
    receiver->layer->SendPending(sink);
    EXPECT_EQ(sink.lengths, (std::vector<uint32_t>{28, 29, 30, 31}));
    EXPECT_EQ(transaction->sent, (std::vector<uint32_t>{28, 31}));
    EXPECT_FALSE(receiver->layer->HasPendingSends());
    transaction->Release();
}

}  // namespace
