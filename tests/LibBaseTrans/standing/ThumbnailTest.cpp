// Thumbnails on a virtual network: policy delivery, assembly of pictures from pieces in any
// order, the end-of-picture answers, the bounds every piece must keep, and the pieces that
// are never answered.
#include <gtest/gtest.h>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/ThumbnailPackets.h"
#include "Library/LibBaseTrans/ThumbnailTransaction.h"
#include "tests/LibBaseTrans/standing/StandingHarness.h"

namespace {

constexpr uint32_t kKey = 0x0A000063;  // reads as 10.0.0.99 would it be taken for an address

class ThumbnailTest : public StandingTest {
protected:
    void SetUp() override {
        thumbs = new CThumbnailTransaction(teacher.layer.Get(), &standing_guid::kThumbnails);
        ASSERT_TRUE(thumbs->AddToTransactionManager());
        thumbs->Release();
        picture.resize(2500);
        for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 13 + 1);
    }
    // Adds the student, confirms its policy and forgets what was sent.
    void AddConfirmed() {
        ASSERT_EQ(thumbs->AddStudent(student.address), 1);
        Acknowledge(1);
        sent.clear();
    }
    void Acknowledge(uint32_t version) {
        FromStudent(Build([&](CByteWriter& out) {
            return WriteThumbnailPolicyAck(out, student.address, version);
        }));
    }
    void Piece(uint32_t offset, uint32_t length, uint32_t key = kKey, uint32_t total = 2500) {
        std::vector<uint8_t> bytes(length);
        for (uint32_t i = 0; i < length; ++i) {
            bytes[i] = offset + i < picture.size() ? picture[offset + i] : 0;
        }
        FromStudent(Build([&](CByteWriter& out) {
            return WriteThumbnailPiece(out, {student.address, key, total, offset, bytes});
        }));
    }
    void AskEnd(uint32_t key) {
        FromStudent(Build([&](CByteWriter& out) {
            return WriteThumbnailEnd(out, {student.address, student.address, key});
        }));
    }
    ThumbnailMissing LastMissing() {
        const auto all = SentOfType(packet_type::TNRS);
        ThumbnailMissing answer;
        EXPECT_FALSE(all.empty());
        if (!all.empty()) {
            EXPECT_TRUE(ReadThumbnailMissing(PayloadOf(all.back()), answer));
        }
        return answer;
    }

    CThumbnailTransaction* thumbs = nullptr;
    std::vector<uint8_t> picture;
};

TEST_F(ThumbnailTest, NewStudentGetsTheInitialPolicyThenTheCoresUntilAcknowledged) {
    ASSERT_EQ(thumbs->AddStudent(student.address), 1);
    const tagTNAIL_POLICY policy{1, 10, 160, 120};
    ASSERT_EQ(thumbs->SetStudentPolicy(student.address, &policy), 1);
    net.RunFor(0);
    const auto policies = SentOfType(packet_type::TNPL);
    ASSERT_EQ(policies.size(), 2u);
    EXPECT_EQ(policies[0].bytes.size(), 48u);
    EXPECT_EQ(policies[0].destination.address(), student.address);
    // version, enabled, width, height, setting value
    EXPECT_EQ(PayloadOf(policies[0]), Build([](CByteWriter& out) {
                  return out.WriteU32(1) && out.WriteU32(0) && out.WriteU32(64) &&
                         out.WriteU32(48) && out.WriteU32(10);
              }));
    EXPECT_EQ(PayloadOf(policies[1]), Build([](CByteWriter& out) {
                  return out.WriteU32(2) && out.WriteU32(1) && out.WriteU32(160) &&
                         out.WriteU32(120) && out.WriteU32(10);
              }));
    sent.clear();
    net.RunFor(4100);
    EXPECT_EQ(SentOfType(packet_type::TNPL).size(), 2u);  // every 2 s
    Acknowledge(2);
    sent.clear();
    net.RunFor(4100);
    EXPECT_TRUE(SentOfType(packet_type::TNPL).empty());
    // Nothing changes: nothing is sent.
    EXPECT_EQ(thumbs->StartStudent(student.address), 1);
    EXPECT_EQ(thumbs->SetStudentPolicy(student.address, &policy), 1);
    net.RunFor(0);
    EXPECT_TRUE(SentOfType(packet_type::TNPL).empty());
}

TEST_F(ThumbnailTest, PiecesBeforeThePolicyIsConfirmedAreDroppedAndAnsweredWithIt) {
    ASSERT_EQ(thumbs->AddStudent(student.address), 1);
    net.RunFor(0);
    sent.clear();
    Piece(0, 1024);
    EXPECT_EQ(SentOfType(packet_type::TNPL).size(), 1u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ThumbnailTest, PictureIsReportedOnceWhenItsLastPieceArrivesInAnyOrder) {
    AddConfirmed();
    Piece(2048, 452);
    Piece(0, 1024);
    Piece(2048, 452);  // repeated: ignored
    EXPECT_TRUE(Events().empty());
    Piece(1024, 1024);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kThumbnail);
    ASSERT_EQ(events[0].payload.size(), 2500u + 9);
    EXPECT_EQ(events[0].U32(0), student.address);
    EXPECT_EQ(events[0].U32(1), 2500u);
    EXPECT_EQ(std::vector<uint8_t>(events[0].payload.begin() + 8, events[0].payload.end() - 1),
              picture);
    EXPECT_EQ(events[0].payload.back(), 0);
    Piece(1024, 1024);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ThumbnailTest, FirstPictureMayUseKeyZero) {
    AddConfirmed();
    Piece(0, 1000, 0, 1000);
    ASSERT_EQ(Events().size(), 1u);
}

TEST_F(ThumbnailTest, EndQuestionListsMissingSlotsOrAsksForTheWholePicture) {
    AddConfirmed();
    Piece(0, 1024);
    Piece(1024, 1024);
    AskEnd(kKey);
    auto answers = SentOfType(packet_type::TNRS);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].destination.address(), student.address);
    EXPECT_EQ(answers[0].bytes.size(), 44u);
    EXPECT_EQ(PayloadOf(answers[0]), Build([](CByteWriter& out) {
                  const uint8_t slotAndSpare[4] = {2, 0, 0, 0};
                  return out.WriteU32(kKey) && out.WriteU32(0) && out.WriteU32(1) &&
                         out.WriteBytes(slotAndSpare, 4);
              }));
    AskEnd(kKey - 1);
    EXPECT_EQ(SentOfType(packet_type::TNRS).back().bytes.size(), 42u);
    EXPECT_EQ(LastMissing().count, ThumbnailMissing::kWholePicture);
    Piece(2048, 452);
    AskEnd(kKey);
    EXPECT_EQ(LastMissing().complete, 1u);
    EXPECT_EQ(LastMissing().count, 0u);
}

TEST_F(ThumbnailTest, PiecesAreNeverAnswered) {
    AddConfirmed();
    Piece(0, 1024);
    Piece(0, 1024);
    Piece(0, 1000, kKey + 1, 1000);  // a new picture, complete at once
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_TRUE(SentOfType(packet_type::TNRS).empty());
    EXPECT_TRUE(sent.empty());
}

struct BoundsCase {
    const char* name;
    uint32_t offset;
    uint32_t length;
    uint32_t total;
};

class ThumbnailBoundsTest : public ThumbnailTest,
                            public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ThumbnailBoundsTest, PieceOutsideBufferOrPictureIsDroppedAndCounted) {
    const auto& c = GetParam();
    AddConfirmed();
    Piece(c.offset, c.length, kKey, c.total);
    AskEnd(kKey);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(thumbs->Drops().outOfBounds.load(), 1u);
    EXPECT_EQ(LastMissing().count, ThumbnailMissing::kWholePicture);  // nothing was taken
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailBoundsTest,
    ::testing::Values(BoundsCase{"PastTheBuffer", 307200 - 1000, 1024, 307200},
                      BoundsCase{"OffsetFarPastTheBuffer", 0xFFFFFF00u, 1024, 307200},
                      BoundsCase{"PictureLargerThanTheBuffer", 0, 1024, 307201},
                      BoundsCase{"PastThePicture", 2048, 1024, 2500},
                      BoundsCase{"EmptyPiece", 0, 0, 2500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThumbnailTest, DeclaredPieceLengthPastThePayloadIsAShortDrop) {
    AddConfirmed();
    auto datagram = Build([&](CByteWriter& out) {
        return WriteThumbnailPiece(out, {student.address, kKey, 2500, 0, {picture.data(), 100}});
    });
    datagram[28 + 16] = 101;  // one byte more than travels before the spare byte
    FromStudent(datagram);
    EXPECT_EQ(thumbs->Drops().shortPayload.load(), 1u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ThumbnailTest, StudentsWithoutContextAreIgnored) {
    Piece(0, 1024);
    AskEnd(kKey);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(thumbs->Drops().unknownPeer.load(), 2u);
    EXPECT_EQ(thumbs->DelStudent(student.address), 0);
    EXPECT_EQ(thumbs->StartStudent(student.address), 0);
}

}  // namespace
