// The teacher's messages kept per student until acknowledged: a given-up send is kept and goes
// again once when its student is heard, an acknowledged one never goes again, and a message
// leaves once every student has it. Each student has its own identifier for a message, the same
// in every send of it; a message past its keeping is no longer sent again and stays undelivered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Library/LibTeacherFrame/PendingMessages.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Student = PendingMessages::Student;

const Student kAnn = {2, 0, 0, 0, 0, 1}, kBo = {2, 0, 0, 0, 0, 2}, kCy = {2, 0, 0, 0, 0, 3};
constexpr bool kAcked = true, kGivenUp = false;
constexpr uint64_t kT0 = 5000;

std::vector<uint8_t> Command(uint8_t tag) { return {13, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, tag}; }

MATCHER_P2(IsStatus, addressees, undelivered, "") {
    return arg.addressees == static_cast<uint32_t>(addressees) &&
           arg.undelivered == static_cast<uint32_t>(undelivered);
}

TEST(PendingMessagesTest, AGivenUpSendIsKeptSentAgainOnceOnReturnAndClearedWhenAcknowledged) {
    PendingMessages kept;
    const Student one[] = {kAnn};
    const uint64_t id = kept.Add(Command(1), "m1", one, kT0);
    EXPECT_NE(id, 0u);
    EXPECT_THAT(kept.StatusOf(id), IsStatus(1, 1)) << "under way: not delivered yet";
    EXPECT_THAT(kept.Heard(kAnn, kT0), IsEmpty()) << "a send under way is not doubled";

    EXPECT_EQ(kept.KeptFor(kAnn), 0u);
    EXPECT_TRUE(kept.SendEnded(id, kAnn, kGivenUp));
    EXPECT_FALSE(kept.SendEnded(id, kAnn, kGivenUp)) << "given up twice changes nothing";
    EXPECT_THAT(kept.StatusOf(id), IsStatus(1, 1)) << "given up: kept, still not delivered";
    EXPECT_EQ(kept.KeptFor(kAnn), 1u);
    EXPECT_THAT(kept.Heard(kBo, kT0), IsEmpty()) << "another student gets nothing of it";

    EXPECT_THAT(kept.Heard(kAnn, kT0), ElementsAre(id));
    EXPECT_EQ(kept.KeptFor(kAnn), 0u) << "under way again";
    EXPECT_EQ(std::vector<uint8_t>(kept.Command(id).begin(), kept.Command(id).end()), Command(1));
    EXPECT_THAT(kept.Heard(kAnn, kT0), IsEmpty()) << "heard again while it goes: not sent twice";

    EXPECT_TRUE(kept.SendEnded(id, kAnn, kAcked));
    EXPECT_THAT(kept.StatusOf(id), IsStatus(0, 0)) << "delivered: it leaves";
    EXPECT_EQ(kept.Count(), 0u);
    EXPECT_THAT(kept.Heard(kAnn, kT0), IsEmpty());
    EXPECT_FALSE(kept.SendEnded(id, kAnn, kGivenUp)) << "a late end changes nothing";
}

TEST(PendingMessagesTest, AClassMessageCountsTheStudentsWhoHaveNotGotItEach) {
    PendingMessages kept;
    const Student all[] = {kAnn, kBo, kCy, kBo};  // Bo listed twice counts once
    const uint64_t id = kept.Add(Command(2), "m2", all, kT0);
    EXPECT_THAT(kept.StatusOf(id), IsStatus(3, 3));
    EXPECT_TRUE(kept.SendEnded(id, kAnn, kAcked));
    EXPECT_FALSE(kept.SendEnded(id, kAnn, kAcked)) << "a duplicate acknowledgement";
    EXPECT_FALSE(kept.SendEnded(id, kAnn, kGivenUp)) << "delivered stays delivered";
    EXPECT_TRUE(kept.SendEnded(id, kBo, kGivenUp));
    EXPECT_TRUE(kept.SendEnded(id, kCy, kGivenUp));
    EXPECT_THAT(kept.StatusOf(id), IsStatus(3, 2));

    EXPECT_THAT(kept.Heard(kAnn, kT0), IsEmpty()) << "Ann has it: never sent again";
    EXPECT_THAT(kept.Heard(kCy, kT0), ElementsAre(id));
    EXPECT_TRUE(kept.SendEnded(id, kCy, kAcked));
    EXPECT_THAT(kept.StatusOf(id), IsStatus(3, 1)) << "Bo, gone for good, still has not got it";
    EXPECT_EQ(kept.Count(), 1u);
}

TEST(PendingMessagesTest, AReturningStudentGetsWhatWasKeptForItOldestFirstOnce) {
    PendingMessages kept;
    const Student ann[] = {kAnn}, both[] = {kAnn, kBo};
    const uint64_t first = kept.Add(Command(1), "m1", ann, kT0);
    const uint64_t second = kept.Add(Command(2), "m2", both, kT0);
    const uint64_t third = kept.Add(Command(3), "m3", ann, kT0);
    for (uint64_t id : {first, second, third}) kept.SendEnded(id, kAnn, kGivenUp);
    EXPECT_TRUE(kept.SendEnded(third, kAnn, kAcked)) << "late acknowledgement after a give-up";
    EXPECT_THAT(kept.Heard(kAnn, kT0), ElementsAre(first, second));
    EXPECT_TRUE(kept.SendEnded(first, kAnn, kGivenUp)) << "cut off again";
    EXPECT_THAT(kept.Heard(kAnn, kT0), ElementsAre(first));
    EXPECT_THAT(kept.StatusOf(second), IsStatus(2, 2)) << "Bo's send is still under way";
}

TEST(PendingMessagesTest, AMessageToNoStudentIsNotKept) {
    PendingMessages kept;
    const uint64_t id = kept.Add(Command(1), "m1", {}, kT0);
    EXPECT_NE(id, 0u);
    EXPECT_THAT(kept.StatusOf(id), IsStatus(0, 0));
    EXPECT_EQ(kept.Count(), 0u);
    const Student one[] = {kAnn};
    const uint64_t second = kept.Add(Command(2), "m2", one, kT0);
    EXPECT_NE(second, id) << "ids are not reused";
    // Yet it reached no one: the stop's report names it, in its place among the rest.
    const auto undelivered = kept.Undelivered();
    ASSERT_EQ(undelivered.size(), 2u);
    EXPECT_EQ(undelivered[0].id, id);
    EXPECT_EQ(undelivered[0].text, "m1");
    EXPECT_THAT(undelivered[0].students, IsEmpty());
    EXPECT_EQ(undelivered[1].id, second);
}

TEST(PendingMessagesTest, EachStudentKeepsOneIdentifierForAMessageAndTheUndeliveredAreListed) {
    PendingMessages kept;
    const Student all[] = {kAnn, kBo, kCy};
    const uint64_t id = kept.Add(Command(1), "Time is up", all, kT0);
    const _GUID ann = kept.Transaction(id, kAnn), bo = kept.Transaction(id, kBo);
    EXPECT_NE(ann, _GUID{});
    EXPECT_NE(ann, bo) << "students heard again together never contend for one identifier";
    EXPECT_EQ(kept.Transaction(id, {9, 9, 9, 9, 9, 9}), _GUID{});
    for (const Student& s : all) kept.SendEnded(id, s, kGivenUp);
    EXPECT_THAT(kept.Heard(kAnn, kT0 + 1), ElementsAre(id));
    EXPECT_EQ(kept.Transaction(id, kAnn), ann) << "sent again under the same identifier";
    kept.SendEnded(id, kAnn, kAcked);

    EXPECT_THAT(kept.Heard(kBo, kT0 + PendingMessages::kKeepMs - 1), ElementsAre(id));
    kept.SendEnded(id, kBo, kGivenUp);
    EXPECT_THAT(kept.Heard(kCy, kT0 + PendingMessages::kKeepMs), IsEmpty())
        << "past its keeping: the student may have forgotten the identifier";
    EXPECT_EQ(kept.KeptFor(kCy), 1u) << "still not delivered";

    const auto undelivered = kept.Undelivered();
    ASSERT_EQ(undelivered.size(), 1u);
    EXPECT_EQ(undelivered[0].id, id);
    EXPECT_EQ(undelivered[0].text, "Time is up");
    EXPECT_THAT(undelivered[0].students, ElementsAre(kBo, kCy));
    static_assert(PendingMessages::kStudentMemoryMs > PendingMessages::kKeepMs + 15000,
                  "students remember past the last send again");
}

}  // namespace
