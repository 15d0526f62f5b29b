// File submission on a virtual network: the rules that answer at once, the teacher's
// decision, cancellations, completions, the denial of waiting requests when a collection ends
// and the forgetting of submissions, after a minute or at once when the student's program
// starts anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibBaseTrans/FileSubmissionTransaction.h"
#include "tests/LibBaseTrans/standing/StandingHarness.h"

namespace {

const _GUID kSubmission{{0x51, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

class FileSubmissionTest : public StandingTest {
protected:
    void SetUp() override {
        submit = new CSubmitFileTransaction(teacher.layer.Get(), &standing_guid::kFileSubmission);
        ASSERT_TRUE(submit->AddToTransactionManager());
        submit->Release();
    }
    tagSUBMIT_REQUEST Request(uint64_t size = 1000, uint32_t files = 2) {
        tagSUBMIT_REQUEST request;
        request.submission = kSubmission;
        request.studentAddress = student.address;
        request.totalSize = size;
        request.fileCount = files;
        request.name = MakeNameField("Anna");
        for (size_t i = 0; i < request.further.size(); ++i) request.further[i] = uint8_t(i);
        return request;
    }
    void Send(const tagSUBMIT_REQUEST& request) {
        FromStudent(Build([&](CByteWriter& out) { return WriteSubmitRequest(out, request); }));
    }
    void Cancel() {
        FromStudent(Build([&](CByteWriter& out) {
            return WriteSubmitCancel(out, {kSubmission, student.address});
        }));
    }
    // Answers SMRR so far, as (allowed, within quota, accepted).
    std::vector<std::array<uint32_t, 3>> Answers() {
        std::vector<std::array<uint32_t, 3>> out;
        for (const auto& d : SentOfType(packet_type::SMRR)) {
            EXPECT_EQ(d.bytes.size(), 52u);
            EXPECT_EQ(d.destination.address(), student.address);
            const auto p = PayloadOf(d);
            out.push_back({LE32(p, 0), LE32(p, 4), LE32(p, 8)});
        }
        return out;
    }
    using A = std::array<uint32_t, 3>;

    CSubmitFileTransaction* submit = nullptr;
};

TEST_F(FileSubmissionTest, RequestIsReportedWholeAndAnsweredWhenTheTeacherDecides) {
    submit->SetSubmitQuota(5000, 3);
    Send(Request());
    EXPECT_TRUE(Answers().empty());
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kSubmitRequest);
    const auto wire = Build([&](CByteWriter& out) { return WriteSubmitRequest(out, Request()); });
    ASSERT_EQ(wire.size(), 28u + 616u);
    EXPECT_EQ(events[0].payload, std::vector<uint8_t>(wire.begin() + 28, wire.end()));
    Send(Request());  // repeated while pending: no answer, no event
    EXPECT_TRUE(Answers().empty());
    EXPECT_TRUE(Events().empty());
    submit->AcceptSubmitting(kSubmission);
    net.RunFor(0);
    ASSERT_EQ(Answers(), (std::vector<A>{{1, 1, 1}}));
    const auto p = PayloadOf(SentOfType(packet_type::SMRR)[0]);
    EXPECT_EQ(LE32(p, 12), 5000u);  // quota bytes, unaligned u64
    EXPECT_EQ(LE32(p, 16), 0u);
    EXPECT_EQ(LE32(p, 20), 3u);
    Send(Request());  // answered already: the same answer again
    EXPECT_EQ(Answers().back(), (A{1, 1, 1}));
}

struct RuleCase {
    const char* name;
    uint64_t quotaBytes;
    uint32_t quotaFiles;
    bool autoAccept;
    uint64_t size;
    uint32_t files;
    std::array<uint32_t, 3> answer;
};

class SubmissionRuleTest : public FileSubmissionTest,
                           public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SubmissionRuleTest, RuleAnswersAtOnceWithoutRecordOrEvent) {
    const auto& c = GetParam();
    submit->SetSubmitQuota(c.quotaBytes, c.quotaFiles);
    submit->SetAutoAccept(c.autoAccept);
    Send(Request(c.size, c.files));
    EXPECT_EQ(Answers(), (std::vector<A>{c.answer}));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(submit->PendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmissionRuleTest,
    ::testing::Values(RuleCase{"OneByteOverQuota", 1000, 0, false, 1001, 1, {1, 0, 0}},
                      RuleCase{"OneFileOverQuota", 0, 2, true, 10, 3, {1, 0, 0}},
                      RuleCase{"AutomaticAcceptance", 1000, 2, true, 1000, 2, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSubmissionTest, BlockedMemberIsRefusedOnlyWhileLoggedIn) {
    uint32_t loggedIn = 1, address = student.address;
    submit->EnableSubmit({&loggedIn, &address}, 0);
    Send(Request());
    EXPECT_EQ(Answers(), (std::vector<A>{{0, 0, 0}}));
    loggedIn = 0;
    Send(Request());
    EXPECT_EQ(Answers().size(), 1u);  // went on to the teacher
    EXPECT_EQ(submit->PendingCount(), 1u);
}

TEST_F(FileSubmissionTest, CancelIsAlwaysReportedAndAnsweredWithTheRecordState) {
    Cancel();  // unrecorded: event only
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kSubmitCancel);
    EXPECT_EQ(events[0].payload.size(), 20u);
    EXPECT_TRUE(SentOfType(packet_type::SMCR).empty());
    Send(Request());
    Cancel();  // pending: denied, SMCR 0
    ASSERT_EQ(SentOfType(packet_type::SMCR).size(), 1u);
    EXPECT_EQ(SentOfType(packet_type::SMCR)[0].bytes.size(), 32u);
    EXPECT_EQ(LE32(PayloadOf(SentOfType(packet_type::SMCR)[0]), 0), 0u);
    EXPECT_EQ(submit->AnsweredCount(), 1u);
    submit->AcceptSubmitting(kSubmission);  // no longer pending: ignored
    net.RunFor(0);
    EXPECT_TRUE(Answers().empty());
}

TEST_F(FileSubmissionTest, CancelOfAcceptedSubmissionKeepsItAccepted) {
    Send(Request());
    submit->AcceptSubmitting(kSubmission);
    Cancel();
    ASSERT_EQ(SentOfType(packet_type::SMCR).size(), 1u);
    EXPECT_EQ(LE32(PayloadOf(SentOfType(packet_type::SMCR)[0]), 0), 1u);
}

TEST_F(FileSubmissionTest, RepeatedCompletionIsReportedOnceAndAcknowledgedTwice) {
    tagSUBMIT_COMPLETED done{kSubmission, student.address, 0x77, {}};
    done.text[0] = 'o';
    const auto datagram = Build([&](CByteWriter& out) { return WriteSubmitCompleted(out, done); });
    FromStudent(datagram);
    FromStudent(datagram);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kSubmitComplete);
    ASSERT_EQ(events[0].payload.size(), 72u);
    EXPECT_EQ(events[0].U32(0), student.address);
    EXPECT_EQ(events[0].U32(1), 0x77u);
    EXPECT_EQ(events[0].payload[8], 'o');
    const auto acks = SentOfType(packet_type::SMOR);
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(LE32(PayloadOf(acks[0]), 0), student.address);
}

TEST_F(FileSubmissionTest, AnsweredSubmissionIsForgottenAfterAMinute) {
    Send(Request());
    submit->DenySubmitting(kSubmission);
    Events();
    net.RunFor(50000);
    Send(Request());
    EXPECT_TRUE(Events().empty());  // still remembered
    net.RunFor(21000);
    EXPECT_EQ(submit->AnsweredCount(), 0u);
    Send(Request());
    EXPECT_EQ(Events().size(), 1u);  // reported again as new
}

// Hears the upload gate as the media server would.
class GateRecorder : public ISubmitAnswerListener {
public:
    std::vector<std::string> heard;
    void OnSubmitAccepted(uint32_t) override { heard.push_back("open"); }
    void OnSubmitEnded(uint32_t) override { heard.push_back("closed"); }
};

// A restarted student program numbers its submissions from the start again: after its login the
// identifier its earlier program finished with names a new request, which opens the gate again
// and whose completion is reported again. Another student's memory stays.
TEST_F(FileSubmissionTest, ANewProgramsRepeatedIdentifierIsANewRequest) {
    GateRecorder gate;
    submit->SetAnswerListener(&gate);
    const auto completed = Build([&](CByteWriter& out) {
        return WriteSubmitCompleted(out, {kSubmission, student.address, 2, {}});
    });
    Send(Request());
    submit->AcceptSubmitting(kSubmission);
    FromStudent(completed);
    auto other = Request();
    other.studentAddress = student.address + 1;
    other.submission.bytes[0] = 0x52;
    Send(other);
    submit->AcceptSubmitting(other.submission);
    Events();
    ASSERT_EQ(gate.heard, (std::vector<std::string>{"open", "closed", "open"}));

    submit->ForgetStudent(student.address);
    Send(Request());
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kSubmitRequest);
    net.RunFor(0);
    // Only the two first answers: the new request waits for the teacher, not the old "accepted".
    EXPECT_EQ(SentOfType(packet_type::SMRR).size(), 2u);
    EXPECT_EQ(submit->PendingCount(), 1u);
    submit->AcceptSubmitting(kSubmission);
    FromStudent(completed);
    events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kSubmitComplete);
    EXPECT_EQ(gate.heard, (std::vector<std::string>{"open", "closed", "open", "open", "closed"}));
    Send(other);  // the other student's answer is still remembered
    EXPECT_TRUE(Events().empty());
    submit->SetAnswerListener(nullptr);
}

// A collection's end denies what still waits, so each student asks again in the next one; a
// request waiting when its student's program starts anew is forgotten, so the new program's
// request under the same identifier is heard rather than swallowed.
TEST_F(FileSubmissionTest, WaitingRequestsAreDeniedAtTheEndAndForgottenAtALogin) {
    GateRecorder gate;
    submit->SetAnswerListener(&gate);
    const auto numbered = [&](uint8_t first) {
        auto request = Request();
        request.submission.bytes[0] = first;
        return request;
    };
    Send(numbered(0x61));
    Send(numbered(0x62));
    Events();
    submit->DenyAllPending();
    net.RunFor(0);
    EXPECT_EQ(submit->PendingCount(), 0u);
    EXPECT_EQ(Answers(), (std::vector<A>{{1, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(gate.heard, (std::vector<std::string>{"closed", "closed"}));

    Send(numbered(0x63));
    ASSERT_EQ(Events().size(), 1u);
    submit->ForgetStudent(student.address);
    EXPECT_EQ(submit->PendingCount(), 0u);
    Send(numbered(0x63));
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, event_code::kSubmitRequest);
    EXPECT_EQ(submit->PendingCount(), 1u);
    submit->SetAnswerListener(nullptr);
}

TEST_F(FileSubmissionTest, PendingSubmissionsAreCappedAndShortPacketsDropped) {
    for (size_t i = 0; i < CSubmitFileTransaction::kMaxRecords + 5; ++i) {
        auto request = Request();
        request.submission.bytes[0] = uint8_t(i);
        request.submission.bytes[1] = uint8_t(i >> 8);
        Send(request);
    }
    EXPECT_EQ(submit->PendingCount(), CSubmitFileTransaction::kMaxRecords);
    EXPECT_EQ(submit->Drops().outOfBounds.load(), 5u);
    FromStudent(Build([&](CByteWriter& out) {
        return WritePacketHeader(out, packet_type::SMRQ, 615, standing_guid::kFileSubmission) &&
               out.WriteZeros(615);
    }));
    EXPECT_EQ(submit->Drops().shortPayload.load(), 1u);
}

}  // namespace
