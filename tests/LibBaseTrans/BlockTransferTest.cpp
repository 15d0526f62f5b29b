// Block transfers on a virtual network: blocks of every shape arrive intact under loss and are
// reported once on each side; the receiver's answers follow the pieces it holds; and the
// limits on sizes, silence and idleness end transfers that would otherwise live for ever.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/BlockSender.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace {

std::vector<uint8_t> Pattern(size_t bytes) {
    std::vector<uint8_t> block(bytes);
    for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<uint8_t>(i * 131 + (i >> 10));
    return block;
}

// Takes every queued event and frees the block copies the arrival events own.
std::vector<EventRecord> DrainAndFree(IEventItemManager& events) {
    auto records = DrainEvents(events);
    for (const auto& record : records) {
        BlockArrived arrived;
        if (record.code == event_code::kBlockArrived) {
            TakeBlockArrived(record.payload.data(), uint32_t(record.payload.size()), arrived);
        }
    }
    return records;
}

class BlockTest : public ::testing::Test {
protected:
    void SetUp() override { handler = AddHandler(receiver); }
    void TearDown() override {
        net.RunFor(200000);  // every transfer ends
        DrainAndFree(*sender.events);
        DrainAndFree(*receiver.events);
        for (auto* h : m_handlers) h->Release();
    }
    CBlockPacketHandler* AddHandler(VirtualNetwork::Peer& peer,
                                    std::shared_ptr<CReceiveBudget> budget = nullptr) {
        auto* h = new CBlockPacketHandler(peer.layer.Get(), std::move(budget));
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(peer.layer->GetPacketHandlerManager());
        handlers->AddPacketHandler(h);
        m_handlers.push_back(h);
        return h;
    }

    int Send(const std::vector<uint8_t>& block, uint32_t tag) {
        auto* transaction = new CBlockSenderTransaction(sender.layer.Get());
        transaction->AddToTransactionManager();
        const int started = transaction->StartSendBlock(sender.address, receiver.address, tag,
                                                        block.data(), uint32_t(block.size()));
        transaction->Release();
        return started;
    }

    // Injects a datagram to the receiver as if from the sender (or from `from`).
    void InjectBlock(const _GUID& id, const tagPACKET_BLOCK& block, uint32_t from = 0) {
        std::vector<uint8_t> bytes(1440);
        CByteWriter out(bytes);
        ASSERT_TRUE(WriteBlockDatagram(out, id, block));
        bytes.resize(out.Written());
        net.Inject(from ? from : sender.address, CIpAddress::FromHostPort(receiver.address, 4705),
                   bytes);
    }

    VirtualNetwork net;
    VirtualNetwork::Peer& sender = net.AddPeer("10.0.0.1");
    VirtualNetwork::Peer& receiver = net.AddPeer("10.0.0.2");
    CBlockPacketHandler* handler = nullptr;

private:
    std::vector<CBlockPacketHandler*> m_handlers;
};

TEST_F(BlockTest, BlocksOfEveryShapeArriveIntactUnderTenPercentLoss) {
    net.SetLossPerMille(100);
    const std::vector<size_t> sizes{1, 1024, 2049, 1 << 20};
    std::map<uint32_t, std::vector<uint8_t>> sent;
    for (uint32_t tag = 0; tag < sizes.size(); ++tag) {
        sent[tag] = Pattern(sizes[tag] + tag);
        sent[tag].resize(sizes[tag]);
        ASSERT_EQ(Send(sent[tag], tag), 1);
    }
    std::map<uint32_t, std::vector<uint8_t>> arrived;
    std::map<uint32_t, int> delivered;
    net.RunUntil(
        [&] {
            for (auto& record : DrainEvents(*receiver.events)) {
                EXPECT_EQ(record.code, event_code::kBlockArrived);
                BlockArrived block;
                EXPECT_TRUE(TakeBlockArrived(record.payload.data(), uint32_t(record.payload.size()),
                                             block));
                EXPECT_EQ(block.source, sender.address);
                EXPECT_EQ(arrived.count(block.tag), 0u) << "reported twice";
                arrived[block.tag] = std::move(block.block);
            }
            for (auto& record : DrainEvents(*sender.events)) {
                EXPECT_EQ(record.code, event_code::kBlockDelivered);
                EXPECT_EQ(record.U32(0), receiver.address);
                ++delivered[record.U32(1)];
            }
            return false;
        },
        120000);
    ASSERT_EQ(arrived.size(), sizes.size());
    for (auto& [tag, bytes] : sent) {
        EXPECT_EQ(arrived[tag], bytes) << "tag " << tag;
        EXPECT_EQ(delivered[tag], 1) << "tag " << tag;
    }
    // Both sides are gone once the stop phase and the lingering are over.
    EXPECT_EQ(sender.layer->LiveTransactions(), 0u);
    EXPECT_EQ(receiver.layer->LiveTransactions(), 0u);
}

TEST_F(BlockTest, PiecesAreWholeKibibytesAndARemainder) {
    for (size_t size : {2049u, 2048u}) {
        SCOPED_TRACE(size);
        std::vector<size_t> dataSizes;
        net.SetTap([&](const WireDatagram& d) {
            if (d.Type() == packet_type::BLCK && d.bytes.size() > 61)
                dataSizes.push_back(d.bytes.size());
        });
        ASSERT_EQ(Send(Pattern(size), 1), 1);
        net.RunFor(0);
        if (size == 2049) {
            EXPECT_EQ(dataSizes, (std::vector<size_t>{1085, 1085, 62}));
        } else {
            EXPECT_EQ(dataSizes, (std::vector<size_t>{1085, 1085}));
        }
        net.RunFor(200000);
        DrainAndFree(*receiver.events);
    }
}

TEST_F(BlockTest, LostFirstPassIsResentWholeAfterTheReceiverSaysItHasNothing) {
    receiver.offline = true;
    std::vector<int32_t> counts;
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::BKRT)
            counts.push_back(
                int32_t(d.bytes[40] | d.bytes[41] << 8 | d.bytes[42] << 16 | d.bytes[43] << 24));
    });
    ASSERT_EQ(Send(Pattern(3000), 5), 1);
    net.RunFor(0);
    receiver.offline = false;  // back before the first synchronise packet
    net.RunUntil([&] { return !DrainAndFree(*sender.events).empty(); }, 10000);
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts.front(), BlockReturn::kNothingReceived);
    EXPECT_EQ(counts.back(), BlockReturn::kComplete);
}

TEST_F(BlockTest, StaleAnswersAreIgnoredAndCurrentOnesResendTheListedPieces) {
    receiver.offline = true;  // the test answers for the receiver
    _GUID id;
    std::vector<uint32_t> resent;
    net.SetTap([&](const WireDatagram& d) {
        tagPACKET_HEADER header;
        std::span<const uint8_t> payload;
        tagPACKET_BLOCK block;
        if (d.Type() != packet_type::BLCK ||
            ReadPacketHeader(d.bytes, header, payload) != HeaderCheck::Ok ||
            !ReadBlockPayload(payload, block) || block.kind != block_kind::kData) {
            return;
        }
        id = header.guid;
        resent.push_back(block.pieceIndex);
    });
    ASSERT_EQ(Send(Pattern(3000), 1), 1);
    net.RunFor(0);
    ASSERT_EQ(resent, (std::vector<uint32_t>{0, 1, 2}));  // pass 0; the counter is now 1

    auto answer = [&](uint32_t pass) {
        BlockReturn missing;
        missing.passNumber = pass;
        missing.receiverAddress = receiver.address;
        missing.bytesReceived = 2048;
        missing.count = 1;
        missing.missing = {1};
        std::vector<uint8_t> bytes(1440);
        CByteWriter out(bytes);
        WriteBlockReturnDatagram(out, id, missing);
        bytes.resize(out.Written());
        net.Inject(receiver.address, CIpAddress::FromHostPort(sender.address, 4705), bytes);
        net.RunFor(0);
    };
    resent.clear();
    answer(0);
    EXPECT_TRUE(resent.empty());
    answer(1);
    EXPECT_EQ(resent, std::vector<uint32_t>{1});
}

TEST_F(BlockTest, EmptyAndOversizedBlocksAreRefused) {
    EXPECT_EQ(Send({}, 1), 0);
    std::vector<uint8_t> huge(CBlockSenderTransaction::kMaxBlockBytes + 1);
    EXPECT_EQ(Send(huge, 1), 0);
    EXPECT_EQ(sender.layer->LiveTransactions(), 0u);

    tagPACKET_BLOCK block;
    block.kind = block_kind::kSync;
    block.source = sender.address;
    block.destination = receiver.address;
    for (uint32_t total : {0u, CBlockRecverTransaction::kMaxBlockBytes + 1, 0xFFFFFFFFu}) {
        block.totalLength = total;
        InjectBlock(NewRandomGuid(), block);
    }
    net.RunFor(0);
    EXPECT_EQ(handler->Drops().badTotal, 3u);
    EXPECT_EQ(receiver.layer->LiveTransactions(), 0u);
}

TEST_F(BlockTest, SenderHearingNothingForThirtySecondsGivesUpAndReportsIt) {
    receiver.offline = true;
    const uint64_t start = net.Now();
    ASSERT_EQ(Send(Pattern(5000), 42), 1);
    std::vector<EventRecord> events;
    uint64_t reportedAt = 0;
    net.RunUntil(
        [&] {
            for (auto& record : DrainEvents(*sender.events)) {
                events.push_back(record);
                reportedAt = net.Now();
            }
            return !events.empty();
        },
        100000);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kBlockSendFailed);
    EXPECT_EQ(events[0].U32(0), receiver.address);
    EXPECT_EQ(events[0].U32(1), 42u);
    EXPECT_EQ(reportedAt, start + CBlockSenderTransaction::kGiveUpMs);
    net.RunFor(0);
    EXPECT_EQ(sender.layer->LiveTransactions(), 0u);
    EXPECT_EQ(sender.layer->ArmedTimeouts(), 0u);
}

TEST_F(BlockTest, ReceiverThatHearsNothingForSixtySecondsEndsAndReturnsItsBudget) {
    auto budget = std::make_shared<CReceiveBudget>();
    auto& other = net.AddPeer("10.0.0.3");
    AddHandler(other, budget);
    tagPACKET_BLOCK block;
    block.kind = block_kind::kSync;
    block.source = sender.address;
    block.destination = other.address;
    block.totalLength = 4096;
    std::vector<uint8_t> bytes(1440);
    CByteWriter out(bytes);
    WriteBlockDatagram(out, NewRandomGuid(), block);
    bytes.resize(out.Written());
    net.Inject(sender.address, CIpAddress::FromHostPort(other.address, 4705), bytes);
    net.RunFor(0);
    EXPECT_EQ(other.layer->LiveTransactions(), 1u);
    EXPECT_EQ(budget->BufferedBytes(), 4096u);
    net.RunFor(59999);
    EXPECT_EQ(other.layer->LiveTransactions(), 1u);
    net.RunFor(2);
    EXPECT_EQ(other.layer->LiveTransactions(), 0u);
    EXPECT_EQ(budget->BufferedBytes(), 0u);
}

TEST_F(BlockTest, ReceiverBudgetRefusesBlocksBeyondItsBytes) {
    auto budget = std::make_shared<CReceiveBudget>(100, 2u << 20);
    auto& other = net.AddPeer("10.0.0.3");
    CBlockPacketHandler* capped = AddHandler(other, budget);
    for (int i = 0; i < 3; ++i) {
        tagPACKET_BLOCK block;
        block.kind = block_kind::kSync;
        block.source = sender.address;
        block.destination = other.address;
        block.totalLength = 1u << 20;
        std::vector<uint8_t> bytes(1440);
        CByteWriter out(bytes);
        WriteBlockDatagram(out, NewRandomGuid(), block);
        bytes.resize(out.Written());
        net.Inject(sender.address, CIpAddress::FromHostPort(other.address, 4705), bytes);
    }
    net.RunFor(0);
    EXPECT_EQ(other.layer->LiveTransactions(), 2u);
    EXPECT_EQ(capped->Drops().overBudget, 1u);
}

// Drives a receiver by hand and reads its answers off the wire.
class BlockReceiverTest : public BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        net.SetTap([&](const WireDatagram& d) {
            if (d.source == receiver.address) answers.push_back(d);
        });
    }
    tagPACKET_BLOCK Piece(uint32_t index, uint32_t total, const std::vector<uint8_t>& bytes) {
        tagPACKET_BLOCK block;
        block.kind = block_kind::kData;
        block.source = sender.address;
        block.destination = receiver.address;
        block.tag = 3;
        block.totalLength = total;
        block.pieceIndex = index;
        block.passNumber = 4;
        const size_t offset = size_t(index) * 1024;
        block.piece =
            std::span<const uint8_t>(bytes).subspan(offset, std::min<size_t>(1024, total - offset));
        return block;
    }
    tagPACKET_BLOCK Control(uint32_t kind, uint32_t total) {
        tagPACKET_BLOCK block = Piece(0, total, std::vector<uint8_t>{});
        block.kind = kind;
        block.piece = {};
        return block;
    }
    BlockReturn LastAnswer() {
        BlockReturn answer;
        tagPACKET_HEADER header;
        std::span<const uint8_t> payload;
        EXPECT_FALSE(answers.empty());
        EXPECT_EQ(ReadPacketHeader(answers.back().bytes, header, payload), HeaderCheck::Ok);
        EXPECT_EQ(header.type, packet_type::BKRT);
        EXPECT_TRUE(ReadBlockReturnPayload(payload, answer));
        return answer;
    }
    std::vector<WireDatagram> answers;
    const _GUID id = NewRandomGuid();
};

TEST_F(BlockReceiverTest, MissingPiecesAreListedAtMost256AtATime) {
    const uint32_t total = 301 * 1024;
    const auto bytes = Pattern(total);
    InjectBlock(id, Piece(0, total, bytes));
    InjectBlock(id, Control(block_kind::kSync, total));
    net.RunFor(0);
    BlockReturn answer = LastAnswer();
    ASSERT_EQ(answer.count, 256);
    EXPECT_EQ(answer.missing.front(), 1u);
    EXPECT_EQ(answer.missing.back(), 256u);

    for (uint32_t piece = 1; piece <= 256; ++piece) InjectBlock(id, Piece(piece, total, bytes));
    InjectBlock(id, Piece(7, total, bytes));  // a duplicate changes nothing
    InjectBlock(id, Control(block_kind::kSync, total));
    net.RunFor(0);
    answer = LastAnswer();
    ASSERT_EQ(answer.count, 44);
    EXPECT_EQ(answer.missing.front(), 257u);
    EXPECT_EQ(answer.bytesReceived, 257u * 1024);
}

TEST_F(BlockReceiverTest, PiecesOfTheWrongLengthAreIgnored) {
    const uint32_t total = 2048;
    const auto bytes = Pattern(total);
    tagPACKET_BLOCK shortPiece = Piece(0, total, bytes);
    shortPiece.piece = shortPiece.piece.first(1000);
    InjectBlock(id, shortPiece);
    InjectBlock(id, Control(block_kind::kSync, total));
    net.RunFor(0);
    EXPECT_EQ(LastAnswer().count, BlockReturn::kNothingReceived);
}

TEST_F(BlockReceiverTest, SinglePieceCompletesAtOnceAndIsReportedOnce) {
    const auto bytes = Pattern(10);
    InjectBlock(id, Piece(0, 10, bytes));
    net.RunFor(0);
    BlockReturn answer = LastAnswer();
    EXPECT_EQ(answer.count, BlockReturn::kComplete);
    EXPECT_EQ(answer.passNumber, 5u);  // the data packet's pass + 1

    InjectBlock(id, Control(block_kind::kStop, 10));
    InjectBlock(id, Control(block_kind::kStop, 10));
    net.RunFor(0);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1].Type(), packet_type::BKCS);
    EXPECT_EQ(answers[2].Type(), packet_type::BKCS);
    const auto events = DrainEvents(*receiver.events);
    ASSERT_EQ(events.size(), 1u);
    BlockArrived arrived;
    ASSERT_TRUE(
        TakeBlockArrived(events[0].payload.data(), uint32_t(events[0].payload.size()), arrived));
    EXPECT_EQ(arrived.block, bytes);
    EXPECT_EQ(arrived.tag, 3u);
    net.RunFor(20001);
    EXPECT_EQ(receiver.layer->LiveTransactions(), 0u);
}

TEST_F(BlockReceiverTest, ArrivalNamesWhereTheDatagramsCameFromAndIgnoresAnyOtherAddress) {
    const uint32_t total = 2048;
    const auto bytes = Pattern(total);
    const auto garbage = std::vector<uint8_t>(total, 0xEE);
    const uint32_t claimed = VirtualNetwork::Address("10.0.0.9");
    const uint32_t intruder = VirtualNetwork::Address("10.0.0.7");
    tagPACKET_BLOCK first = Piece(0, total, bytes);
    first.source = claimed;  // the source word is only the peer's claim
    InjectBlock(id, first);
    // A third party that learnt the transfer's identifier writes a piece and ends it early.
    InjectBlock(id, Piece(1, total, garbage), intruder);
    InjectBlock(id, Control(block_kind::kStop, total), intruder);
    net.RunFor(0);
    EXPECT_TRUE(DrainEvents(*receiver.events).empty()) << "the intruder's stop was heard";

    InjectBlock(id, Piece(1, total, bytes));
    InjectBlock(id, Control(block_kind::kStop, total));
    net.RunFor(0);
    const auto events = DrainEvents(*receiver.events);
    ASSERT_EQ(events.size(), 1u);
    BlockArrived arrived;
    ASSERT_TRUE(
        TakeBlockArrived(events[0].payload.data(), uint32_t(events[0].payload.size()), arrived));
    EXPECT_EQ(arrived.block, bytes);
    EXPECT_EQ(arrived.source, claimed);
    EXPECT_EQ(arrived.sender, sender.address);
}

}  // namespace
