// Member names on a virtual network: changes repeated until acknowledged, and the checks of a
// member's own rename request with their answers and events.
#include <gtest/gtest.h>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/MemberNamesPackets.h"
#include "Library/LibBaseTrans/MemberNamesTransaction.h"
#include "Library/LibComm/ConvertUTF.h"
#include "tests/LibBaseTrans/standing/StandingHarness.h"

namespace {

const tagCLIENTID kAnna{{0x02, 0, 0, 0, 0, 1}};
const tagCLIENTID kBen{{0x02, 0, 0, 0, 0, 2}};

UTF16String U(const char* text) { return CConvertUTF::UTF8SToUTF16S(text); }

class MemberNamesTest : public StandingTest {
protected:
    void SetUp() override {
        names = new CNameTransaction(teacher.layer.Get(), &standing_guid::kNames);
        ASSERT_TRUE(names->AddToTransactionManager());
        names->Release();
        names->Startup();
        names->AddClient(kAnna, U("Anna").c_str());
        names->AddClient(kBen, U("Ben").c_str());
        names->SetClientLogin(kAnna, student.address);
    }
    void Request(int32_t number, const char* name) {
        FromStudent(Build([&](CByteWriter& out) {
            return WriteRenameRequest(out, {kAnna, number, MakeNameField(name)});
        }));
    }
    RenameResult LastResult() {
        const auto all = SentOfType(packet_type::RNRT);
        RenameResult result;
        EXPECT_FALSE(all.empty());
        if (all.empty()) return result;
        EXPECT_EQ(all.back().bytes.size(), 100u);
        EXPECT_EQ(all.back().destination.address(), student.address);
        const auto payload = PayloadOf(all.back());
        EXPECT_TRUE(ReadRenameResult(payload, result));
        return result;
    }
    static std::string Text(const NameField& name) {
        return CConvertUTF::UTF16SToUTF8S(name.data(), long(NameLength(name)));
    }

    CNameTransaction* names = nullptr;
};

TEST_F(MemberNamesTest, ChangeIsRepeatedEverySecondUntilAcknowledged) {
    names->NotifyMemberNameChanged(kAnna, U("Annie").c_str());
    net.RunFor(2500);
    auto changes = SentOfType(packet_type::NMCG);
    ASSERT_EQ(changes.size(), 3u);  // at once, then at 1 s and 2 s
    EXPECT_EQ(changes[0].bytes.size(), 96u);
    NameChange change;
    ASSERT_TRUE(ReadNameChange(PayloadOf(changes[0]), change));
    EXPECT_EQ(change.changeNumber, 1);
    EXPECT_EQ(Text(change.name), "Annie");
    FromStudent(Build([&](CByteWriter& out) { return WriteNameAck(out, {kAnna, 1}); }));
    sent.clear();
    net.RunFor(3000);
    EXPECT_TRUE(SentOfType(packet_type::NMCG).empty());
}

TEST_F(MemberNamesTest, UnchangedNameIsSentOnlyWhenConflicted) {
    names->NotifyMemberNameChanged(kAnna, U("Anna").c_str());
    net.RunFor(0);
    EXPECT_TRUE(SentOfType(packet_type::NMCG).empty());
    names->NotifyMemberNameConflicted(kAnna, U("Anna").c_str());
    net.RunFor(0);
    ASSERT_EQ(SentOfType(packet_type::NMCG).size(), 1u);
    EXPECT_EQ(LE32(PayloadOf(SentOfType(packet_type::NMCG)[0]), 0), 1u);
}

TEST_F(MemberNamesTest, LogoutResetsNumbersSoNothingIsRepeated) {
    names->NotifyMemberNameChanged(kAnna, U("Annie").c_str());
    names->SetClientLogout(kAnna);
    CNameTransaction::ClientRecord record;
    ASSERT_TRUE(names->GetClient(kAnna, record));
    EXPECT_EQ(record.changeNumber, 0);
    EXPECT_EQ(record.acknowledgedNumber, 0);
    net.RunFor(0);
    sent.clear();
    net.RunFor(3000);
    EXPECT_TRUE(SentOfType(packet_type::NMCG).empty());
}

struct RenameCase {
    const char* name;
    const char* requested;
    uint32_t accepted;
    const char* inForce;
    bool reported;
};

class RenameTest : public MemberNamesTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, RequestIsCheckedAnsweredAndReported) {
    const auto& c = GetParam();
    Request(1, c.requested);
    const RenameResult result = LastResult();
    EXPECT_EQ(result.accepted, c.accepted);
    EXPECT_EQ(result.requestNumber, 1);
    EXPECT_EQ(Text(result.name), c.inForce);
    const auto events = Events();
    ASSERT_EQ(events.size(), c.reported ? 1u : 0u);
    if (c.reported) {
        EXPECT_EQ(events[0].code, event_code::kNameChanged);
        ASSERT_EQ(events[0].payload.size(), 70u);
        EXPECT_TRUE(std::equal(kAnna.bytes.begin(), kAnna.bytes.end(), events[0].payload.begin()));
        NameField reported{};
        CByteReader in(std::span<const uint8_t>(events[0].payload).subspan(6));
        ASSERT_TRUE(ReadNameField(in, reported));
        EXPECT_EQ(Text(reported), c.inForce);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameTest,
    ::testing::Values(RenameCase{"NewNameTrimmed", "  Hanna ", 1, "Hanna", true},
                      RenameCase{"SameNameAsIs", "Anna", 1, "Anna", false},
                      RenameCase{"OwnNameInSpaces", " Anna ", 0, "Anna", false},
                      RenameCase{"OnlySpaces", "   ", 0, "Anna", false},
                      RenameCase{"OtherMembersName", "Ben", 0, "Anna", false},
                      RenameCase{"OtherMembersNameInCyrillic", "\u0412\u0435n", 0, "Anna", false},
                      RenameCase{"OtherMembersNameAndAMark", "Ben\u200F", 0, "Anna", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A requested name is trimmed and kept unit for unit, never through UTF-8: what follows a lone
// surrogate stays, and only the field's terminator limits its length.
TEST_F(MemberNamesTest, RenameKeepsTheRequestedNameUnitForUnit) {
    const struct {
        std::u16string requested;  // up to the full 32 units, which leave no terminator
        std::u16string inForce;
    } cases[] = {
        {u"Ann\xD800"
         u"a",
         u"Ann\xD800"
         u"a"},
        {u" Carla\u202Etxt\xDC00 ", u"Carla\u202Etxt\xDC00"},
        {u"  Zo\u00EB  ", u"Zo\u00EB"},
        {std::u16string(31, u'M') + u"\u202E", std::u16string(31, u'M')},
        {std::u16string(30, u'M') + u"\xD83D\xDE00", std::u16string(30, u'M')},
    };
    int32_t number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << number + 1);
        NameField requested{};
        std::copy(c.requested.begin(), c.requested.end(), requested.begin());
        NameField inForce{};
        std::copy(c.inForce.begin(), c.inForce.end(), inForce.begin());
        FromStudent(Build([&](CByteWriter& out) {
            return WriteRenameRequest(out, {kAnna, ++number, requested});
        }));
        const RenameResult result = LastResult();
        EXPECT_EQ(result.accepted, 1u);
        EXPECT_EQ(result.name, inForce);
        const auto events = Events();
        ASSERT_EQ(events.size(), 1u);
        NameField reported{};
        CByteReader in(std::span<const uint8_t>(events[0].payload).subspan(6));
        ASSERT_TRUE(ReadNameField(in, reported));
        EXPECT_EQ(reported, inForce);
    }
}

TEST_F(MemberNamesTest, RepeatedRequestGetsTheSameAnswerAndNoSecondEvent) {
    Request(1, "  Hanna ");
    ASSERT_EQ(Events().size(), 1u);
    Request(1, "  Hanna ");
    const RenameResult again = LastResult();
    EXPECT_EQ(again.accepted, 0u);  // the untrimmed request differs from the name in force
    EXPECT_EQ(again.requestNumber, 1);
    EXPECT_EQ(Text(again.name), "Hanna");
    Request(1, "Hanna");
    EXPECT_EQ(LastResult().accepted, 1u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(MemberNamesTest, PacketsOfUnknownMembersAndShortOnesAreCountedDrops) {
    const tagCLIENTID stranger{{9, 9, 9, 9, 9, 9}};
    FromStudent(Build([&](CByteWriter& out) {
        return WriteRenameRequest(out, {stranger, 1, MakeNameField("X")});
    }));
    FromStudent(Build([&](CByteWriter& out) {
        return WritePacketHeader(out, packet_type::RNRQ, 73, standing_guid::kNames) &&
               out.WriteZeros(73);
    }));
    EXPECT_TRUE(SentOfType(packet_type::RNRT).empty());
    EXPECT_EQ(names->Drops().unknownPeer.load(), 1u);
    EXPECT_EQ(names->Drops().shortPayload.load(), 1u);
}

}  // namespace
