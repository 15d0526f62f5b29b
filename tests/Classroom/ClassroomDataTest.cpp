// The member list following the core's member notifications, and the roll-call export with
// its golden files.
#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/Classroom/Classroom.h"
#include "View/Classroom/RollCallExport.h"

namespace {

using ::testing::ElementsAre;

fnd::Ref<MemberInfo> Member(int host, const std::string& name, uint64_t state = 0) {
    tagMEMBERINFO record;
    record.ipAddress = 0x0000C80A + (static_cast<uint32_t>(host) << 24);  // 10.200.0.host
    record.macAddress = {2, 0, 0, 0, 0, static_cast<uint8_t>(host)};
    record.nState = state;
    StoreMemberName(record.defaultName, name);
    StoreMemberName(record.userName, name);
    const auto bytes = WriteMemberInfo(record);
    fnd::Ref<MemberInfo> member(new MemberInfo());
    member->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return member;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ClassroomDataTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // Dates in the exports are local time: pin the zone for the golden files.
        setenv("TZ", "UTC", 1);
        tzset();
        data = fnd::Ref<ClassroomData>(new ClassroomData());
        data->init();
    }
    void Post(const char* name, const char* className, NSObject* payload) {
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            name, nullptr, fnd::Dictionary{{className, fnd::Value(payload)}});
    }
    MemberInfo* At(size_t i) { return data->members()[i].get(); }

    fnd::Ref<ClassroomData> data;
};

TEST_F(ClassroomDataTest, MembersFollowTheCoreNotifications) {
    int added = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        ClassroomData::kMemberAddedNotification, nullptr, nullptr,
        [&](NSNotification*) { ++added; });
    Post("MemberAdd", "MemberInfo", Member(1, "Anna").get());
    Post("MemberAdd", "MemberInfo", Member(1, "Anna again").get());  // same MAC: kept once
    Post("MemberAdd", "MemberInfo", Member(2, "Ben").get());
    ASSERT_EQ(data->members().size(), 2u);
    EXPECT_EQ(added, 2);
    EXPECT_FALSE(At(0)->bSelected());

    Post("MemberLogin", "MemberInfo", Member(1, "Anna B", 0x20).get());
    EXPECT_TRUE(At(0)->bLoggedIn());
    EXPECT_EQ(At(0)->nState(), 0x20u);
    EXPECT_EQ(At(0)->defaultName(), "Anna B");
    EXPECT_TRUE(At(0)->loginTime().isDate());
    Post("MemberStateChanged", "MemberInfo", Member(1, "Anna B", 0x1).get());
    EXPECT_EQ(At(0)->nState(), 0x1u);
    Post("MemberNameChanged", "MemberInfo", Member(2, "Benjamin").get());
    EXPECT_EQ(At(1)->defaultName(), "Benjamin");
    Post("MemberLogin", "MemberInfo", Member(9, "Stranger").get());  // not in the list
    EXPECT_EQ(data->members().size(), 2u);

    Post("MemberLogout", "MemberInfo", Member(1, "Anna B").get());
    EXPECT_FALSE(At(0)->bLoggedIn());
    Post("MemberRemoved", "MemberInfo", Member(2, "x").get());
    ASSERT_EQ(data->members().size(), 1u);
    EXPECT_EQ(At(0)->defaultName(), "Anna B");
}

TEST_F(ClassroomDataTest, ApplicationsComeAndGoByProcessId) {
    Post("MemberAdd", "MemberInfo", Member(1, "Anna").get());
    const uint32_t anna = At(0)->ipAddress();
    for (uint32_t pid : {5u, 7u, 9u}) {
        fnd::Ref<ApplicationData> app(new ApplicationData());
        app->setIpAddress(anna);
        app->setProcessId(pid);
        Post("applicationCreated", "ApplicationData", app.get());
    }
    ASSERT_EQ(At(0)->arrApplications().size(), 3u);

    fnd::Ref<CurrentApplicationParam> current(new CurrentApplicationParam());
    current->setIpAddress(anna);
    current->setProcessId(7);
    Post("currentApplicationChanged", "CurrentApplicationParam", current.get());
    ASSERT_TRUE(At(0)->currentApp());
    EXPECT_EQ(At(0)->currentApp()->processId(), 7u);

    const uint8_t exited[16] = {static_cast<uint8_t>(anna),
                                static_cast<uint8_t>(anna >> 8),
                                static_cast<uint8_t>(anna >> 16),
                                static_cast<uint8_t>(anna >> 24),
                                2,
                                0,
                                0,
                                0,
                                5,
                                0,
                                0,
                                0,
                                9,
                                0,
                                0,
                                0};
    fnd::Ref<ProcessExitParam> exit(new ProcessExitParam());
    ASSERT_TRUE(exit->initWithBufferSize(exited, sizeof exited));
    Post("applicationExited", "ProcessExitParam", exit.get());
    ASSERT_EQ(At(0)->arrApplications().size(), 1u);
    EXPECT_EQ(At(0)->arrApplications()[0]->processId(), 7u);

    current->setProcessId(0);
    Post("currentApplicationChanged", "CurrentApplicationParam", current.get());
    EXPECT_FALSE(At(0)->currentApp());
}

// Members whose names a student's device chose: separators, quotes, a line break (shown, and
// so written, as its stand-in) and a name longer than its fixed-width field.
class RollCallGolden : public ClassroomDataTest {
protected:
    void SetUp() override {
        ClassroomDataTest::SetUp();
        Post("MemberAdd", "MemberInfo", Member(1, "Anna").get());
        Post("MemberAdd", "MemberInfo", Member(2, "Ben;\"x\";forged\nEve").get());
        Post("MemberAdd", "MemberInfo", Member(3, "Zoë Ångström-Øvergård Wiesßö").get());
        fnd::Ref<RegisterInfo> answer(new RegisterInfo());
        answer->setClassName("Naturwissenschaften Klasse 7a – Gruppe B");
        answer->setStudentId("S-17");
        answer->setRegisterDate(NSDate::dateWithTimeIntervalSince1970(1765620000));
        At(0)->setRegisterInfo(answer);
        At(0)->setLoginTime(NSDate::dateWithTimeIntervalSince1970(1765619000));
        At(2)->setLoginTime(NSDate::dateWithTimeIntervalSince1970(1765619500));
    }
    std::string Export(const std::string& type) {
        const std::string base = tempRoot() + "/rollcall";
        EXPECT_EQ(data->exportRollCall(Documents(), base, type, ExistingFile::kKeep),
                  ClassroomData::RollCallSave::kSaved);
        return ReadFile(base + type);
    }
    TeacherDocuments Documents() const { return TeacherDocuments(tempRoot(), "", {}); }
    // CLASSROOM_UPDATE_GOLDEN=1 rewrites the golden file from this run (review the diff).
    std::string Golden(const std::string& name, const std::string& produced) {
        const std::string path =
            std::string(CLASSROOM_SOURCE_DIR) + "/tests/Classroom/golden/" + name;
        if (std::getenv("CLASSROOM_UPDATE_GOLDEN"))
            std::ofstream(path, std::ios::binary) << produced;
        return ReadFile(path);
    }
};

TEST_F(RollCallGolden, SemicolonExportQuotesValuesAndLeavesAbsentOnesEmpty) {
    const std::string csv = Export(".csv");
    EXPECT_EQ(csv, Golden("rollcall.csv", csv));
    EXPECT_NE(csv.find("\"Ben;\"\"x\"\";forged\u27E6U+000A\u27E7Eve\";;;;\n"), std::string::npos)
        << "a line break in a name reaches the file as its stand-in";
    EXPECT_EQ(csv.find("(null)"), std::string::npos);
}

TEST_F(RollCallGolden, FixedWidthExportCutsLongValuesOnCharacterBoundaries) {
    const std::string txt = Export(".txt");
    EXPECT_EQ(txt, Golden("rollcall.txt", txt));
    ASSERT_EQ(txt.size(), 160u + 1 + 3 * (1 + 160));
    EXPECT_EQ(txt[160], '\n');
    EXPECT_EQ(txt[161], '\n');
    // Anna's class name: its 32nd byte lies inside "–", so the field keeps 30 bytes.
    const std::string field = txt.substr(161 + 1 + 32, 32);
    EXPECT_EQ(field, std::string("Naturwissenschaften Klasse 7a ") + std::string(2, '\0'));
}

TEST_F(RollCallGolden, OtherTypesWriteNothing) {
    using Save = ClassroomData::RollCallSave;
    const std::string base = tempRoot() + "/rollcall";
    EXPECT_EQ(data->exportRollCall(Documents(), base, ".TXT", ExistingFile::kKeep), Save::kRefused);
    EXPECT_FALSE(std::ifstream(base + ".TXT").good());
    // A folder that is not there: the caller hears that nothing was written.
    const std::string nowhere = tempRoot() + "/missing/rollcall";
    for (const std::string type : {".txt", ".csv"})
        EXPECT_EQ(data->exportRollCall(Documents(), nowhere, type, ExistingFile::kKeep),
                  Save::kFailed)
            << type;
}

TEST(RollCallExport, FieldsAreCutOnUtf8BoundariesAndExactFitsHaveNoZero) {
    EXPECT_EQ(CutUtf8(std::string(32, 'a'), 32), std::string(32, 'a'));
    EXPECT_EQ(CutUtf8(std::string(31, 'a') + "é", 32), std::string(31, 'a'));
    EXPECT_EQ(CutUtf8(std::string(30, 'a') + "€", 32), std::string(30, 'a'));
    EXPECT_EQ(CutUtf8(std::string(29, 'a') + "€x", 32), std::string(29, 'a') + "€");
    RollCallRow row;
    row.name = std::string(32, 'n');
    const auto record = FixedWidthRecord(row);
    EXPECT_EQ(record[31], 'n');
    EXPECT_EQ(record[32], 0);
    EXPECT_EQ(SeparatedLine(RollCallRow{}), ";;;;\n");
}

// Students type their own names and IDs: in the semicolon file a text a spreadsheet would run
// as a formula stays text.
TEST(RollCallExport, FormulaLikeTextsAreWrittenAsText) {
    struct Case {
        const char* typed;
        const char* cell;
    };
    for (const Case& c :
         {Case{"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
          Case{"+1", "\"'+1\""}, Case{"-2+3", "\"'-2+3\""}, Case{"@SUM(A1)", "\"'@SUM(A1)\""},
          Case{"\t=1", "\"'\t=1\""}, Case{"Ann=1", "\"Ann=1\""}, Case{"", "\"\""}}) {
        SCOPED_TRACE(c.typed);
        RollCallRow row;
        row.name = c.typed;
        row.studentId = c.typed;
        const std::string cell = c.cell;
        EXPECT_EQ(SeparatedLine(row), cell + ";;" + cell + ";;\n");
    }
}

}  // namespace
