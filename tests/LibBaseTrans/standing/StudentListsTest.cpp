// Running applications and web sites on a virtual network: id lists, requests for unknown
// ids, discovered and ended reports, the 256-id cap per list, and the same on web sites.
#include <gtest/gtest.h>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/StudentAppsTransaction.h"
#include "Library/LibBaseTrans/WebSitesTransaction.h"
#include "tests/LibBaseTrans/standing/StandingHarness.h"

namespace {

struct Family {
    const char* name;
    _GUID guid;
    uint32_t list, request, info, discovered, ended;
};

class StudentListsTest : public StandingTest, public ::testing::WithParamInterface<Family> {
protected:
    void SetUp() override {
        const auto& f = GetParam();
        if (f.list == packet_type::PIDL) {
            lists = new CApplicationTransaction(teacher.layer.Get(), &f.guid);
        } else {
            lists = new CWebSiteTransaction(teacher.layer.Get(), &f.guid);
        }
        ASSERT_TRUE(lists->AddToTransactionManager());
        lists->Release();
        lists->AddStudent(student.address);
    }
    void List(std::vector<uint32_t> ids) {
        FromStudent(Build([&](CByteWriter& out) {
            return WriteStudentIdList(out, GetParam().list, GetParam().guid,
                                      {student.address, std::move(ids)});
        }));
    }
    void Info(uint32_t id, const std::vector<uint8_t>& info) {
        FromStudent(Build([&](CByteWriter& out) {
            return WriteStudentIdInfo(out, GetParam().info, GetParam().guid,
                                      {student.address, id, info});
        }));
    }
    std::vector<uint32_t> Requested() {
        std::vector<uint32_t> ids;
        for (const auto& d : SentOfType(GetParam().request)) {
            EXPECT_EQ(d.bytes.size(), 32u);
            EXPECT_EQ(d.destination.address(), student.address);
            ids.push_back(LE32(PayloadOf(d), 0));
        }
        sent.clear();
        return ids;
    }

    CStudentListTransaction* lists = nullptr;
};

TEST_P(StudentListsTest, UnknownIdsAreRequestedUntilTheirInformationArrives) {
    List({7, 9});
    EXPECT_EQ(Requested(), (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(Events().empty());
    Info(9, {'n', 'o', 't', 'e'});
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, GetParam().discovered);
    ASSERT_EQ(events[0].payload.size(), 20u);
    DiscoveredId discovered;
    ASSERT_TRUE(TakeDiscoveredInfo(events[0].payload.data(), 20, discovered));
    EXPECT_EQ(discovered.studentAddress, student.address);
    EXPECT_EQ(discovered.id, 9u);
    EXPECT_EQ(discovered.info, (std::vector<uint8_t>{'n', 'o', 't', 'e'}));
    Info(9, {'x'});  // known already: no second event
    EXPECT_TRUE(Events().empty());
    List({7, 9});
    EXPECT_EQ(Requested(), (std::vector<uint32_t>{7}));
}

TEST_P(StudentListsTest, EndedIdsAreReportedInOrderAtMost256PerList) {
    for (uint32_t id = 1; id <= 300; ++id) Info(id, {uint8_t(id)});
    for (auto& e : Events()) {
        DiscoveredId d;
        TakeDiscoveredInfo(e.payload.data(), uint32_t(e.payload.size()), d);
    }
    List({});
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, GetParam().ended);
    ASSERT_EQ(events[0].payload.size(), 4u * 256 + 12);
    EXPECT_EQ(events[0].U32(0), student.address);
    EXPECT_EQ(events[0].U32(1), 256u);
    EXPECT_EQ(events[0].U32(2), 1u);
    EXPECT_EQ(events[0].U32(257), 256u);
    List({});
    events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].U32(1), 44u);
    EXPECT_EQ(events[0].U32(2), 257u);
}

TEST_P(StudentListsTest, MalformedAndForeignPacketsAreCountedDrops) {
    // A count larger than the ids that travel, a negative count, an info length past the end.
    FromStudent(Build([&](CByteWriter& out) {
        return WritePacketHeader(out, GetParam().list, 12, GetParam().guid) &&
               out.WriteU32(student.address) && out.WriteU32(2) && out.WriteU32(5);
    }));
    FromStudent(Build([&](CByteWriter& out) {
        return WritePacketHeader(out, GetParam().list, 8, GetParam().guid) &&
               out.WriteU32(student.address) && out.WriteU32(0xFFFFFFFF);
    }));
    FromStudent(Build([&](CByteWriter& out) {
        return WritePacketHeader(out, GetParam().info, 14, GetParam().guid) &&
               out.WriteU32(student.address) && out.WriteU32(1) && out.WriteU32(3) &&
               out.WriteZeros(2);
    }));
    EXPECT_EQ(lists->Drops().shortPayload.load(), 3u);
    lists->DelStudent(student.address);
    List({1});
    EXPECT_EQ(lists->Drops().unknownPeer.load(), 1u);
    EXPECT_TRUE(Requested().empty());
    EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Families, StudentListsTest,
    ::testing::Values(Family{"Applications", standing_guid::kApplications, packet_type::PIDL,
                             packet_type::PIRQ, packet_type::PIRT, event_code::kProcessStarted,
                             event_code::kProcessesEnded},
                      Family{"WebSites", standing_guid::kWebSites, packet_type::WIDL,
                             packet_type::WIRQ, packet_type::WIRT, event_code::kWebSiteOpened,
                             event_code::kWebSitesClosed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
