// The student's answer-sheet transaction: pieces of answers and the submission.
#include <gtest/gtest.h>

#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "tests/LibBaseTrans/standing/StandingHarness.h"

namespace {

const _GUID kSheet{{0xA5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

class AnswerSheetClientTest : public StandingTest {
protected:
    void SetUp() override {
        sheet =
            new CAnswerSheetClientTransaction(student.layer.Get(), &kSheet, teacher.address, 77);
        ASSERT_TRUE(sheet->AddToTransactionManager());
        sheet->Release();
    }
    std::vector<AnswerPiece> Pieces(std::vector<std::vector<uint8_t>>& keep) {
        std::vector<AnswerPiece> out;
        for (const auto& d : SentOfType(packet_type::ASFR)) {
            keep.push_back(PayloadOf(d));
            AnswerPiece piece;
            EXPECT_TRUE(ReadAnswerPiece(keep.back(), piece));
            EXPECT_EQ(d.bytes.size(), piece.piece.size() + 63);
            out.push_back(piece);
        }
        return out;
    }
    CAnswerSheetClientTransaction* sheet = nullptr;
};

TEST_F(AnswerSheetClientTest, AnswersAreSentOnePieceAtATime) {
    std::vector<uint8_t> answer(1025, 0x3C);
    sheet->SetAnswer(4, 1025, answer.data());
    net.RunFor(0);
    std::vector<std::vector<uint8_t>> keep;
    auto pieces = Pieces(keep);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].sheetValue, 77u);
    EXPECT_EQ(pieces[0].question, 4u);
    EXPECT_EQ(pieces[0].answerLength, 1025u);
    EXPECT_EQ(pieces[0].pieceIndex, 0u);
    EXPECT_EQ(pieces[0].pieceSize, 1024u);
    EXPECT_EQ(pieces[0].pieceCount, 2u);
    EXPECT_EQ(pieces[0].piece.size(), 1024u);
    EXPECT_EQ(pieces[0].creationTime, uint32_t(net.WallNow()));  // wall clock, as peers read it
    const uint8_t one = 1;
    sheet->SetAnswer(5, 1, &one);
    sheet->SetAnswer(6, 0, &one);  // empty: nothing
    net.RunFor(0);
    pieces = Pieces(keep);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].piece.size(), 1u);
    EXPECT_EQ(pieces[1].pieceCount, 1u);
}

TEST_F(AnswerSheetClientTest, SubmitWithNothingLeftIsSubmittedAtOnce) {
    sheet->Submit();
    net.RunFor(0);
    EXPECT_EQ(sheet->GetState(), CAnswerSheetClientTransaction::kSubmitted);
    const auto events = DrainEvents(*student.events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kAnswerSheetSubmitted);
    EXPECT_TRUE(events[0].payload.empty());
    const auto announcements = SentOfType(packet_type::ASAN);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].bytes.size(), 40u);
    EXPECT_EQ(LE32(PayloadOf(announcements[0]), 4), 4u);
    const uint8_t one = 1;
    sheet->SetAnswer(1, 1, &one);  // submitted: nothing changes
    net.RunFor(0);
    EXPECT_TRUE(SentOfType(packet_type::ASFR).empty());
}

TEST_F(AnswerSheetClientTest, SubmitWithFlaggedPiecesStaysSubmitting) {
    const uint8_t one = 1;
    sheet->SetAnswer(1, 1, &one);
    sheet->Submit();
    EXPECT_EQ(sheet->GetState(), CAnswerSheetClientTransaction::kSubmitting);
    EXPECT_TRUE(DrainEvents(*student.events).empty());
}

// A new paper after a submit answers again; a refused paper is announced once and changes
// nothing else.
TEST_F(AnswerSheetClientTest, ANewPaperAnswersAgainAndARefusedOneIsOnlyAnnounced) {
    const uint8_t one = 1;
    sheet->SetAnswer(1, 1, &one);
    sheet->Submit();
    sheet->StartPaper();
    EXPECT_EQ(sheet->GetState(), CAnswerSheetClientTransaction::kAnswering);
    net.RunFor(0);
    EXPECT_EQ(LE32(PayloadOf(SentOfType(packet_type::ASAN).back()), 4),
              CAnswerSheetClientTransaction::kAnswering);
    sent.clear();
    sheet->SetAnswer(2, 1, &one);
    net.RunFor(0);
    EXPECT_EQ(SentOfType(packet_type::ASFR).size(), 1u);

    sent.clear();
    sheet->StartPaper();  // already answering: nothing
    sheet->AnnouncePaperRefused();
    net.RunFor(0);
    const auto announcements = SentOfType(packet_type::ASAN);
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(LE32(PayloadOf(announcements[0]), 4), CAnswerSheetClientTransaction::kPaperRefused);
    EXPECT_EQ(sheet->GetState(), CAnswerSheetClientTransaction::kAnswering);
}

}  // namespace
