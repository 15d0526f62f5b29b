// Application policy and running applications through the facade, with simulated students on
// sandbox hosts: a policy assigned to a member reaches the student only through its own state
// report, the policy reply and a fetch from the teacher's media server, and the student then
// reports the sequence it runs; closing an application ends it at the student, whose next
// list shows it gone. Also the simulated student's reader of the fetched file, on bad bytes.
#include <gtest/gtest.h>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibTeacherFrame/AppPolicyFile.h"
#include "tests/Classroom/ClassroomNetFixture.h"
#include "tests/support/ApplicationRecord.h"
#include "tools/student-sim/AppPolicy.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using classroom_test::ApplicationRecord;

constexpr uint64_t kPolicyReplyWord = 0x200;
constexpr uint64_t kTerminateWord = 0x100000;

struct PolicyPupil {
    PolicyPupil(const sandbox::SandboxHost& host, uint32_t channel, uint32_t teacher,
                std::string name)
        : host(host), group(host, channel, name), channelSide(host, teacher) {
        group.ServeApplications(&channelSide.Applications());
    }
    const sandbox::SandboxHost& host;
    SimGroupStudent group;
    SimStudent channelSide;
};

class ClassroomPolicyNetTest : public classroom_test::ClassroomNetFixture<PolicyPupil> {
protected:
    // The console started with `count` students logged in and greeted.
    void StartClass(size_t count) {
        classroom = Classroom::create(tempRoot());
        classroom_test::StartOnHost(*classroom, *teacherHost);
        ASSERT_TRUE(CoreOf(*classroom).State().started);
        const uint32_t channel = CoreOf(*classroom).State().channel;
        for (size_t i = 0; i < count; ++i) {
            const auto& host = network->AddHost();
            const std::string name = "Student " + std::to_string(i);
            pupils.push_back(
                std::make_unique<PolicyPupil>(host, channel, teacherHost->addressNetOrder, name));
            ASSERT_TRUE(pupils.back()->group.Joined());
            classroom_test::AdmitStudent(*classroom, host, name);
        }
        ASSERT_TRUE(Await([&] { return classroom->members().size() == count; }));
        for (auto& pupil : pupils) pupil->group.LogIn();
        for (auto& pupil : pupils)
            ASSERT_TRUE(Await([&] {
                return Info(*pupil) && Info(*pupil)->bLoggedIn() &&
                       pupil->group.Received(cmdword::kGreeting) > 0;
            }));
    }
    tagMEMBERINFO& Record(const PolicyPupil& pupil) {
        return *CoreOf(*classroom).Members().FindMemberByIp(pupil.host.addressNetOrder);
    }
    // The student reports now (a battery change) rather than at its next random interval;
    // true once the teacher has taken that report.
    bool ReportNow(PolicyPupil& pupil, uint32_t battery) {
        pupil.group.SetBattery(battery);
        return Await([&] { return Record(pupil).battery == battery << 16; });
    }
    // After its report the student runs the member's current application policy.
    bool AwaitPolicyFetched(PolicyPupil& pupil, uint32_t battery) {
        return ReportNow(pupil, battery) && Await([&] {
                   return pupil.group.AppPolicy().sequence == Record(pupil).appPolicySequence;
               });
    }
    std::vector<std::string> ApplicationNames(const PolicyPupil& pupil) {
        std::vector<std::string> names;
        for (const auto& app : Info(pupil)->arrApplications()) names.push_back(app->name());
        return names;
    }
};

TEST_F(ClassroomPolicyNetTest, PoliciesAndRunningApplicationsThroughTheFacade) {
    StartClass(2);
    PolicyPupil& anna = *pupils[0];
    PolicyPupil& ben = *pupils[1];
    EXPECT_EQ(classroom->addAppPolicyForRuleName(true, " notes app "), 1);
    EXPECT_EQ(classroom->addAppPolicyForRuleName(true, "paint"), 1);
    EXPECT_EQ(classroom->addAppPolicyForRuleName(false, "games"), 1);

    // Anna learns of her white list from the reply to her report.
    classroom->updateMemberPolicyType({Info(anna)}, 1);
    ASSERT_TRUE(AwaitPolicyFetched(anna, 60));
    EXPECT_GE(anna.group.Received(kPolicyReplyWord), 1u);
    SimAppPolicy policy = anna.group.AppPolicy();
    EXPECT_EQ(policy.sequence, 1u);
    EXPECT_EQ(policy.type, SimAppPolicy::kWhiteList);
    EXPECT_EQ(policy.name, "White list");
    EXPECT_EQ(policy.rules, (std::vector<std::string>{" notes app ", "paint"}));

    // Her report now carries the sequence she runs: further reports get no reply.
    ASSERT_TRUE(ReportNow(anna, 70));
    runUntilIdle();
    const size_t replies = anna.group.Received(kPolicyReplyWord);
    ASSERT_TRUE(ReportNow(anna, 71));
    ASSERT_TRUE(ReportNow(anna, 72));
    runUntilIdle();
    EXPECT_EQ(anna.group.Received(kPolicyReplyWord), replies);

    // The same type again is skipped; the black list for both moves Ben from open.
    EXPECT_EQ(ben.group.AppPolicy().sequence, 0u);
    EXPECT_EQ(ben.group.AppPolicy().type, SimAppPolicy::kOpen);
    classroom->updateMemberPolicyType({Info(anna)}, 1);
    EXPECT_EQ(Record(anna).appPolicySequence, 1u);
    classroom->updateMemberPolicyType({Info(anna), Info(ben)}, 2);
    for (PolicyPupil* pupil : {&anna, &ben}) {
        ASSERT_TRUE(AwaitPolicyFetched(*pupil, 80));
        policy = pupil->group.AppPolicy();
        EXPECT_EQ(policy.type, SimAppPolicy::kBlackList);
        EXPECT_EQ(policy.rules, std::vector<std::string>{"games"});
    }
    EXPECT_EQ(anna.group.AppPolicy().sequence, 2u);
    EXPECT_EQ(ben.group.AppPolicy().sequence, 1u);

    // Closing one of her applications ends it at her device; the member list follows.
    anna.channelSide.Applications().SetRunning(
        {{101, ApplicationRecord(101, "notes")}, {202, ApplicationRecord(202, "calc")}});
    ASSERT_TRUE(Await([&] { return Info(anna)->arrApplications().size() == 2; }));

    classroom->terminateMemberApplicationForce({Info(anna)}, 101, 1);
    ASSERT_TRUE(Await([&] { return ApplicationNames(anna) == std::vector<std::string>{"calc"}; }));
    EXPECT_EQ(anna.group.Received(kTerminateWord), 1u);

    // A process the student no longer runs changes nothing.
    classroom->terminateMemberApplicationForce({Info(anna)}, 101, 1);
    ASSERT_TRUE(Await([&] { return anna.group.Received(kTerminateWord) == 2; }));
    runUntilIdle();
    EXPECT_EQ(ApplicationNames(anna), std::vector<std::string>{"calc"});
}

// The reader of the fetched file, on a white list as the teacher writes it and on damage.
std::vector<uint8_t> PolicyFile(const std::vector<AppPolicyRule>& rules) {
    std::vector<uint8_t> file(kAppPolicyHeaderSize);
    CByteWriter writer(file);
    writer.WriteU32(kAppPolicyMagic);
    writer.WriteU32(kAppPolicyVersion);
    for (char c : std::string(kWhiteListPolicyName)) writer.WriteU16(static_cast<uint8_t>(c));
    const auto block = CAppPolicyFile::BuildRuleBlock(rules);
    std::copy_n(block.begin(), 4, file.begin() + 408);  // the block's own size
    file.insert(file.end(), block.begin(), block.end());
    const std::string ignoreList = "[ignore]\n";
    file.insert(file.end(), ignoreList.begin(), ignoreList.end());
    return file;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    CByteWriter(std::span(bytes).subspan(at)).WriteU32(value);
}

struct DamageCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class AppPolicyReaderTest : public ::testing::TestWithParam<DamageCase> {
protected:
    // Block from 412: size, count 3, rules at 8, 20, 32; paths from 44 ("notes", "paint").
    std::vector<uint8_t> file =
        PolicyFile({{0x80000009, 0, "notes"}, {0x80000009, 0, "paint"}, {0x80000002, 0, ""}});
};

TEST_F(AppPolicyReaderTest, ReadsTheRulesOfAWhiteList) {
    const auto policy = ReadAppPolicyFile(file);
    ASSERT_TRUE(policy.has_value());
    EXPECT_EQ(policy->name, "White list");
    EXPECT_EQ(policy->type, SimAppPolicy::kWhiteList);
    EXPECT_EQ(policy->rules, (std::vector<std::string>{"notes", "paint"}));
}

TEST_P(AppPolicyReaderTest, RefusesADamagedFile) {
    GetParam().damage(file);
    EXPECT_FALSE(ReadAppPolicyFile(file).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, AppPolicyReaderTest,
    ::testing::Values(
        DamageCase{"ShortHeader", [](auto& f) { f.resize(kAppPolicyHeaderSize - 1); }},
        DamageCase{"WrongMagic", [](auto& f) { f[0] ^= 1; }},
        DamageCase{"BlockPastTheEnd", [](auto& f) { PutU32(f, 408, 0x7FFFFFF0); }},
        DamageCase{"BlockSizesDisagree", [](auto& f) { PutU32(f, 412, 20); }},
        DamageCase{"MoreRulesThanTheBlockHolds", [](auto& f) { PutU32(f, 416, 0x20000000); }},
        DamageCase{"PathOutsideTheBlock", [](auto& f) { PutU32(f, 412 + 16, 4000); }},
        DamageCase{"PathInsideTheRuleTable", [](auto& f) { PutU32(f, 412 + 16, 12); }},
        DamageCase{"PathWithoutItsEnd",
                   [](auto& f) {
                       const uint32_t size = f[408] | f[409] << 8;
                       for (size_t i = 412 + 44; i < 412 + size; ++i) f[i] = 'x';
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
