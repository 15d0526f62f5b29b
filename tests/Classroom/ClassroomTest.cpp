// The facade without a network: selection, thumbnail size, roll call, whiteboard switch,
// class functions reaching the core, the restart on a network change, the broadcast quality
// reaching the screen source, and the saved class model reaching the member list.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibMachinery/ConsoleMachinery.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/Classroom/Classroom.h"
#include "tests/LibTeacherFrame/session/RecordingGroupTransport.h"
#include "tests/support/ClassroomCore.h"

namespace {

using ::testing::ElementsAre;

class ClassroomTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        classroom = Classroom::create(
            tempRoot(), [this] { return std::make_unique<RecordingGroupTransport>(sent); });
        for (int host = 1; host <= 3; ++host) {
            tagMEMBERINFO record;
            record.ipAddress = 0x0000C80A + (static_cast<uint32_t>(host) << 24);
            record.macAddress = {2, 0, 0, 0, 0, static_cast<uint8_t>(host)};
            StoreMemberName(record.defaultName, "S" + std::to_string(host));
            const auto bytes = WriteMemberInfo(record);
            fnd::Ref<MemberInfo> member(new MemberInfo());
            member->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
            NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
                "MemberAdd", nullptr, fnd::Dictionary{{"MemberInfo", fnd::Value(member)}});
        }
    }
    void TearDown() override {
        classroom = nullptr;
        MainLoopTest::TearDown();
    }
    MemberInfo* At(size_t i) { return classroom->members()[i].get(); }

    std::vector<SentDatagram> sent;
    fnd::Ref<Classroom> classroom;
};

TEST_F(ClassroomTest, SelectionFollowsTheMembersFlagsAndMultipleMonitoringOff) {
    ASSERT_EQ(classroom->members().size(), 3u);
    At(2)->setBSelected(true);
    At(0)->setBSelected(true);
    At(1)->setBSelected(true);
    At(1)->setBSelected(true);
    ASSERT_EQ(classroom->selectedMembers().size(), 3u);
    EXPECT_EQ(classroom->selectedMembers()[0].get(), At(2));  // in the order selected

    classroom->setBMonitorMultiple(true);
    classroom->setBMonitorMultiple(false);
    EXPECT_TRUE(classroom->selectedMembers().empty());

    At(0)->setBSelected(true);
    classroom->removeMember(At(0));
    EXPECT_TRUE(classroom->selectedMembers().empty());
    EXPECT_EQ(classroom->members().size(), 2u);
    EXPECT_EQ(classroom->FinderMemberByIp(0x0300C80A)->defaultName(), "S3");
    EXPECT_EQ(classroom->FinderMemberByIp(0x0900C80A), nullptr);
}

TEST_F(ClassroomTest, ThumbnailSizeIsTruncatedForTheCoreAndKeptWhole) {
    classroom->setMembersThumbnailSize({}, CGSize{120.9, 90.5});
    EXPECT_EQ(CoreOf(*classroom).Settings().thumbnailWidth, 120u);
    EXPECT_EQ(CoreOf(*classroom).Settings().thumbnailHeight, 90u);
    EXPECT_DOUBLE_EQ(classroom->thumbSize().width, 120.9);
    EXPECT_DOUBLE_EQ(classroom->thumbSize().height, 90.5);
}

TEST_F(ClassroomTest, FunctionsReachTheCoreWithTheMembersAddresses) {
    classroom->setMembersFilecollect({classroom->members()[1]}, false);  // off while idle
    EXPECT_EQ(classroom->function(), kFunctionNone) << "a stop starts nothing";
    classroom->setMembersFilecollect({classroom->members()[1]}, true);
    EXPECT_EQ(classroom->function(), kFunctionFileCollect);
    EXPECT_TRUE(classroom->bHasFunction(kFunctionFileCollect));
    EXPECT_THAT(CoreOf(*classroom).State().selection, ElementsAre(At(1)->ipAddress()));
    classroom->setMembersFilecollect({}, false);
    EXPECT_EQ(classroom->function(), kFunctionNone);

    classroom->setWhiteboard(false);  // clears the kept list
    EXPECT_TRUE(CoreOf(*classroom).State().selection.empty());
}

TEST_F(ClassroomTest, RollCallForNoneClearsEveryMembersAnswer) {
    fnd::Ref<RegisterInfo> answer(new RegisterInfo());
    At(0)->setRegisterInfo(answer);
    At(0)->setBRegistered(true);
    classroom->startRegisterMembersParam({}, classroom->registerParam());
    EXPECT_FALSE(At(0)->registerInfo());
    EXPECT_FALSE(At(0)->bRegistered());
    EXPECT_EQ(classroom->function(), kFunctionRegister);
    classroom->stopRegisterMembers({});
    EXPECT_EQ(classroom->function(), kFunctionNone);
}

TEST_F(ClassroomTest, BlockingSwitchesReadBackAndNetworkChangeWithoutAccountStaysDown) {
    classroom->blockMessage(true);
    EXPECT_TRUE(classroom->bBlockMessage());
    classroom->blockHandraise(false);
    EXPECT_FALSE(classroom->bBlockHandraise());
    classroom->networkConnected();  // not started, no account: nothing starts
    EXPECT_FALSE(CoreOf(*classroom).State().started);
}

TEST_F(ClassroomTest, BroadcastQualityOfThePreferencesReachesTheConsolesScreenSource) {
    OrvPreferences* prefs = OrvPreferences::shareInstance();
    const int32_t kept = prefs->screenBroadcastQuality();
    ASSERT_TRUE(classroom->UseScreenMachinery(""));  // the synthetic screen
    ASSERT_NE(classroom->screenMachinery(), nullptr);
    const QZScreenCapture& source = classroom->screenMachinery()->Source();
    for (int32_t quality : {3, 0, 3}) {
        prefs->setScreenBroadcastQuality(quality);
        EXPECT_EQ(source.quality(), quality);
    }
    classroom = nullptr;  // the facade takes its hook away with its screen source
    prefs->setScreenBroadcastQuality(kept);
}

// The saved class model reaches the facade's member list when the core starts.
class ClassModelLoadTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        const std::filesystem::path folder =
            std::filesystem::path(tempRoot()) / "teacher" / "Class Data";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "7A.cls") << R"(<?xml version="1.0" encoding="utf-8" ?>
<classmodel version="2.0" name="7A">
  <students>
    <student><name>Anna</name><address mac="020000000001" IP="10.200.0.1" />
      <group id="4" leader="1" x="0" y="0" /></student>
    <student><name>Ben</name><address mac="020000000002" IP="10.200.0.2" />
      <group id="7" leader="0" x="0" y="0" /></student>
    <student><name>Carla</name><address mac="020000000003" IP="10.200.0.3" />
      <group id="4" leader="0" x="0" y="0" /></student>
  </students>
  <groups>
    <group id="4" name="Red" cx="0" cy="0" />
    <group id="7" name="Blue" cx="0" cy="0" />
  </groups>
</classmodel>
)";
        classroom = Classroom::create(
            tempRoot(), [this] { return std::make_unique<RecordingGroupTransport>(sent); });
    }
    void TearDown() override {
        classroom = nullptr;
        MainLoopTest::TearDown();
    }

    std::vector<SentDatagram> sent;
    fnd::Ref<Classroom> classroom;
};

TEST_F(ClassModelLoadTest, SavedStudentsAreFacadeMembersWithTheirGroupsBeforeAnyLogin) {
    ASSERT_EQ(CoreOf(*classroom).Init(tempRoot(), "teacher", "7A", Classroom::kVersionWord), 1);
    runUntilIdle();
    const auto& members = classroom->members();
    ASSERT_EQ(members.size(), 3u);
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& m : members) {
        seen.emplace_back(m->defaultName(), m->groupName());
        EXPECT_FALSE(m->bLoggedIn());
    }
    EXPECT_THAT(seen, ElementsAre(std::pair{"Anna", "Red"}, std::pair{"Ben", "Blue"},
                                  std::pair{"Carla", "Red"}));

    MemberInfo* ben = members[1].get();
    tagMEMBERINFO record;
    record.ipAddress = 0x0200C80A;  // 10.200.0.2
    record.macAddress = {2, 0, 0, 0, 0, 2};
    StoreMemberName(record.defaultName, "Benny");
    const auto bytes = WriteMemberInfo(record);
    _ACTION_ITEM login;
    login.kind = kActionLogin;
    login.address = record.ipAddress;
    login.length = static_cast<uint32_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), login.data.begin());
    CoreOf(*classroom).Actions().ProcessMemberAction(login);
    runUntilIdle();
    ASSERT_EQ(classroom->members().size(), 3u);
    EXPECT_EQ(classroom->members()[1].get(), ben);
    EXPECT_TRUE(ben->bLoggedIn());
    EXPECT_EQ(ben->defaultName(), "Benny");
    EXPECT_EQ(ben->groupName(), "Blue");
}

}  // namespace
