#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <set>

#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibTeacherFrame/ClassModel.h"
#include "Platform/Foundation/Error.h"
#include "tests/LibTeacherFrame/documents/DocumentTestSupport.h"

namespace {

using doctest::ScratchFolder;

std::string ClassFile(const std::string& head, const std::string& students,
                      const std::string& groups = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n<classmodel " + head +
           "><students>" + students + "</students>" + groups + "</classmodel>\n";
}

const std::string kStudentA =
    "<student><name>Zo\xC3\xAB &amp; Co</name><ComputerName>PC-01</ComputerName>"
    "<address mac=\"001a2B3C4d5E\" IP=\"10.200.0.7\" /><posThumb x=\"-3\" y=\"40\" />"
    "<group id=\"16777218\" leader=\"1\" x=\"5\" y=\"6\" /><platform id=\"2\" /></student>";
const std::string kStudentB =
    "<student><name>Bo</name><address mac=\"AABBCCDDEEFF\" IP=\"10.200.0.8\" />"
    "<group id=\"9\" leader=\"0\" x=\"0\" y=\"0\" /></student>";
const std::string kGroups =
    "<groups><group id=\"2\" function_mask=\"255\" arrange=\"0\" name=\"Red team\" cx=\"300\" "
    "cy=\"200\" /><group id=\"3\" name=\"Blue\" /></groups>";

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

std::string Name(const MemberName& field) { return MemberNameToUtf8(field); }

std::vector<tagMEMBERINFO> Members(const CClassModelDocument& doc) {
    std::vector<tagMEMBERINFO> members;
    doc.GetMembers(members);
    return members;
}

TEST(ClassModel, LoadsStudentsAndGroupsAndRoundTripsByteForByte) {
    ScratchFolder folder;
    doctest::WriteText(folder / "in.cls", ClassFile("version=\"2.0\" name=\"Class 7b\"",
                                                    kStudentA + kStudentB, kGroups));
    CClassModelDocument doc;
    ASSERT_EQ(doc.LoadFile(folder / "in.cls"), 1);
    EXPECT_EQ(doc.ClassModelName(), "Class 7b");

    const auto members = Members(doc);
    ASSERT_EQ(members.size(), 2u);
    const tagMEMBERINFO& a = members[0];
    EXPECT_EQ(Name(a.loginName), "Zo\xC3\xAB & Co");
    EXPECT_EQ(Name(a.userName), "Zo\xC3\xAB & Co");
    EXPECT_EQ(Name(a.defaultName), "Zo\xC3\xAB & Co");
    EXPECT_EQ(Name(a.computerName), "PC-01");
    EXPECT_EQ(a.macAddress, (std::array<uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(a.ipAddress, inet_addr("10.200.0.7"));
    EXPECT_EQ(a.thumbX, -3);
    EXPECT_EQ(a.thumbY, 40);
    EXPECT_EQ(a.groupWord, 2u);  // 16777218 keeps its low 24 bits
    EXPECT_EQ(a.leader, 1u);
    EXPECT_EQ(a.groupX, 5);
    EXPECT_EQ(a.groupY, 6);
    EXPECT_EQ(a.platForm, 2);
    EXPECT_EQ(a.bLoggedIn, 0u);
    EXPECT_EQ(Name(members[1].computerName), "");

    std::vector<GROUPINFO> groups;
    doc.GetGroups(groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, 2u);
    EXPECT_EQ(groups[0].function_mask, 255);
    EXPECT_EQ(groups[0].arrange, 0);
    EXPECT_EQ(groups[0].cx, 300);
    EXPECT_EQ(groups[0].cy, 200);
    EXPECT_EQ(groups[1].function_mask, -1);  // defaults of a group without them
    EXPECT_EQ(groups[1].arrange, 1);
    EXPECT_EQ(groups[1].cx, 0);
    EXPECT_EQ(CConvertUTF::UTF16SToUTF8S(doc.GetGroupName(2), kMemberNameUnits), "Red team");
    EXPECT_EQ(doc.GetGroupName(9)[0], 0);

    ASSERT_EQ(doc.SaveFile(folder / "Class.cls"), 1);
    doctest::ExpectGolden(folder / "Class.cls", "Class.cls");

    CClassModelDocument again;
    ASSERT_EQ(again.LoadFile(doctest::GoldenPath("Class.cls")), 1);
    ASSERT_EQ(again.SaveFile(folder / "again.cls"), 1);
    EXPECT_EQ(doctest::ReadBytes(folder / "again.cls"), doctest::ReadBytes(folder / "Class.cls"));
}

TEST(ClassModel, SavedMembersComeBackWithTheirFields) {
    tagMEMBERINFO m;
    StoreMemberName(m.defaultName, "Dana");
    StoreMemberName(m.loginName, "login is not saved");
    StoreMemberName(m.computerName, "LAB-3");
    m.macAddress = {1, 2, 3, 0xAB, 0xCD, 0xEF};
    m.ipAddress = inet_addr("192.168.1.20");
    m.thumbX = 11;
    m.thumbY = -12;
    m.groupWord = 0xAB000005;
    m.leader = 1;
    m.groupX = 7;
    m.groupY = 8;
    m.platForm = 3;
    m.bLoggedIn = 1;
    m.battery = 0x00500000;
    ScratchFolder folder;
    CClassModelDocument doc;
    doc.SetMembers({m});
    doc.SetClassModelName("Room 5");
    ASSERT_EQ(doc.SaveFile(folder / "c.cls"), 1);
    const std::string text = doctest::ReadText(folder / "c.cls");
    EXPECT_NE(text.find("mac=\"010203ABCDEF\""), std::string::npos);
    EXPECT_NE(text.find("<groups />"), std::string::npos);

    CClassModelDocument loaded;
    ASSERT_EQ(loaded.LoadFile(folder / "c.cls"), 1);
    const auto members = Members(loaded);
    ASSERT_EQ(members.size(), 1u);
    const tagMEMBERINFO& r = members[0];
    EXPECT_EQ(Name(r.loginName), "Dana");
    EXPECT_EQ(Name(r.userName), "Dana");
    EXPECT_EQ(Name(r.computerName), "LAB-3");
    EXPECT_EQ(r.macAddress, m.macAddress);
    EXPECT_EQ(r.ipAddress, m.ipAddress);
    EXPECT_EQ(r.thumbX, 11);
    EXPECT_EQ(r.thumbY, -12);
    EXPECT_EQ(r.groupWord, 5u);
    EXPECT_EQ(r.leader, 1u);
    EXPECT_EQ(r.groupX, 7);
    EXPECT_EQ(r.groupY, 8);
    EXPECT_EQ(r.platForm, 3);
    EXPECT_EQ(r.bLoggedIn, 0u);
    EXPECT_EQ(r.battery, 0u);
    EXPECT_EQ(loaded.ClassModelName(), "Room 5");
}

// A name as a student's computer sent it (marks and a lone surrogate among its units) is kept
// in the shown form and reads the same once the file is read back.
TEST(ClassModel, StudentsNamesAreStoredAsShownAndReadBackAlike) {
    const struct {
        std::vector<unsigned short> sent;
        const char* stored;
    } names[] = {
        {{'C', 'a', 0x202E, 't', 'x', 't'}, "Ca\u27E6U+202E\u27E7txt"},
        {{'A', 0x2066, 'n', 0x2069}, "A\u27E6U+2066\u27E7n\u27E6U+2069\u27E7"},
        {{'A', 0xFEFF, 0x200F, 'n'}, "A\u27E6U+FEFF\u27E7\u27E6U+200F\u27E7n"},
        {{'A', 0xD800, 'n'}, "A\u27E6U+D800\u27E7n"},
        {{'E', 'v', 'e', 0x27E6, 'U', '+', '2', '0', '0', 'F', 0x27E7},
         "Eve\u27E6U+27E6\u27E7U+200F\u27E7"},
    };
    std::vector<tagMEMBERINFO> members;
    for (const auto& name : names) {
        tagMEMBERINFO m;
        std::copy(name.sent.begin(), name.sent.end(), m.defaultName.begin());
        m.macAddress = {1, 2, 3, 4, 5, static_cast<uint8_t>(members.size())};
        members.push_back(m);
    }
    ScratchFolder folder;
    CClassModelDocument doc;
    doc.SetMembers(members);
    ASSERT_EQ(doc.SaveFile(folder / "c.cls"), 1);
    const std::string text = doctest::ReadText(folder / "c.cls");
    CClassModelDocument loaded;
    ASSERT_EQ(loaded.LoadFile(folder / "c.cls"), 1);
    const auto read = Members(loaded);
    ASSERT_EQ(read.size(), std::size(names));
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_NE(text.find(std::string("<name>") + names[i].stored + "</name>"), std::string::npos)
            << names[i].stored;
        EXPECT_EQ(Name(read[i].defaultName), names[i].stored);
    }
}

// Names that differ only by a mark near the end, or past 32 UTF-8 bytes, are written and read
// back whole and apart, and a file read back is written again as it was.
TEST(ClassModel, EveryNameComesBackWholeAndApart) {
    const std::u16string sent[] = {
        std::u16string(25, u'A') + u"\u2066z",
        std::u16string(25, u'A') + u"\u2067z",
        std::u16string(31, u'M'),
        std::u16string(31, u'M') + u"\u202E",
        u"Zoë-Éléonore Françoise Ångström",
        u"张张张张张张张张张张一",
        u"张张张张张张张张张张二",
    };
    std::vector<tagMEMBERINFO> members;
    for (const std::u16string& units : sent) {
        tagMEMBERINFO m;
        std::copy(units.begin(), units.end(), m.defaultName.begin());
        std::copy(units.begin(), units.end(), m.computerName.begin());
        m.macAddress = {2, 0, 0, 0, 0, static_cast<uint8_t>(members.size())};
        members.push_back(m);
    }
    ScratchFolder folder;
    CClassModelDocument doc;
    doc.SetMembers(members);
    ASSERT_EQ(doc.SaveFile(folder / "c.cls"), 1);
    CClassModelDocument loaded;
    ASSERT_EQ(loaded.LoadFile(folder / "c.cls"), 1);
    const auto read = Members(loaded);
    ASSERT_EQ(read.size(), members.size());
    std::set<std::string> shown;
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(Name(members[i].defaultName));
        EXPECT_EQ(read[i].defaultName, members[i].defaultName);
        EXPECT_EQ(read[i].userName, members[i].defaultName);
        EXPECT_EQ(read[i].computerName, members[i].computerName);
        EXPECT_TRUE(shown.insert(Name(read[i].defaultName)).second) << "reads like another";
    }
    ASSERT_EQ(loaded.SaveFile(folder / "again.cls"), 1);
    EXPECT_EQ(doctest::ReadText(folder / "again.cls"), doctest::ReadText(folder / "c.cls"));
}

TEST(ClassModel, RefusedFilesLeaveTheDocumentAsItWas) {
    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not XML", "<classmodel version=\"2.0\"><students>"},
        {"no classmodel",
         "<roster version=\"2.0\"><students>" + kStudentB + "</students></roster>"},
        {"no version", ClassFile("name=\"x\"", kStudentB)},
        {"version 2.1", ClassFile("version=\"2.1\"", kStudentB)},
        {"version 3.0", ClassFile("version=\"3.0\"", kStudentB)},
        {"version without dot", ClassFile("version=\"2\"", kStudentB)},
        {"minor too wide", ClassFile("version=\"0.131072\"", kStudentB)},
        {"major too wide", ClassFile("version=\"65538.0\"", kStudentB)},
        {"nested far too deep",
         ClassFile("version=\"2.0\"", kStudentB + Repeat("<student>", 100000))},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        doctest::WriteText(folder / "x.cls", c.file);
        CClassModelDocument doc;
        doc.SetClassModelName("before");
        EXPECT_EQ(doc.LoadFile(folder / "x.cls"), 0) << c.name;
        EXPECT_TRUE(Members(doc).empty()) << c.name;
        EXPECT_EQ(doc.ClassModelName(), "before") << c.name;
    }
    CClassModelDocument doc;
    EXPECT_EQ(doc.LoadFile(""), 0);
    EXPECT_EQ(doc.SaveFile(""), 0);
    ScratchFolder folder;
    EXPECT_EQ(doc.SaveFile(folder / "missing/x.cls"), 0);
}

TEST(ClassModel, DamagedStudentsAreSkippedOrDefaulted) {
    struct Case {
        const char* name;
        std::string student;
        size_t loaded;
    };
    const std::vector<Case> cases = {
        {"mac of ten digits", "<student><name>x</name><address mac=\"0011223344\" /></student>", 0},
        {"no mac", "<student><name>x</name><address IP=\"1.2.3.4\" /></student>", 0},
        {"no address at all", "<student><name>x</name></student>", 1},
        {"no IP", "<student><address mac=\"001122334455\" /></student>", 1},
        {"empty student", "<student />", 1},
        {"attributes missing",
         "<student><posThumb /><group /><platform /><ComputerName /></student>", 1},
        {"sibling of another name", "<pupil><name>y</name></pupil>", 1},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        doctest::WriteText(folder / "x.cls",
                           ClassFile("version=\"2.0\"", kStudentB + c.student + kStudentB));
        CClassModelDocument doc;
        ASSERT_EQ(doc.LoadFile(folder / "x.cls"), 1) << c.name;
        const auto members = Members(doc);
        ASSERT_EQ(members.size(), 2 + c.loaded) << c.name;
        EXPECT_EQ(Name(members.back().defaultName), "Bo") << c.name;
        if (c.loaded) {
            EXPECT_EQ(members[1].ipAddress, 0u) << c.name;
            EXPECT_EQ(members[1].thumbX, 0) << c.name;
            EXPECT_EQ(members[1].groupWord, 0u) << c.name;
        }
    }
}

TEST(ClassModel, ParseMacReadsPairsUntilOneCannotBeRead) {
    struct Case {
        const char* text;
        int result;
        std::array<uint8_t, 6> mac;
    };
    const std::vector<Case> cases = {
        {"001A2B3C4D5E", 1, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"001a2b3c4d5e", 1, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"0011ZZ334455", 1, {0x00, 0x11, 0, 0, 0, 0}},
        {"0011223344", 0, {}},
        {"0011223344556", 0, {}},
        {nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 6> mac{};
        EXPECT_EQ(CClassModelDocument::ParseMac(mac.data(), c.text), c.result)
            << (c.text ? c.text : "null");
        EXPECT_EQ(mac, c.mac) << (c.text ? c.text : "null");
    }
}

// A hand-edited name with a byte that is not UTF-8 is read up to that byte, and the teacher is
// told once per name which file and student lost how many bytes; a sound file says nothing.
TEST(ClassModel, NamesCutAtABadByteAreSaid) {
    const struct {
        std::string students;
        const char* kept;     // the first student's name as read
        const char* warning;  // a part of the one warning, or null for none
    } cases[] = {
        {kStudentA + kStudentB, "Zo\xC3\xAB & Co", nullptr},
        {"<student><name>Ann\xFF\xFEz</name></student>", "Ann",
         "name \"Ann\" is cut at a byte that is not UTF-8 (3 bytes dropped)"},
        {"<student><name>Zo\xC3z</name></student>", "Zo", "(2 bytes dropped)"},
        {"<student><name>Bo</name><ComputerName>PC-\x80"
         "7</ComputerName></student>",
         "Bo", "computer name \"PC-\" of student \"Bo\" is cut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        ScratchFolder folder;
        const std::string path = folder / "7b.cls";
        doctest::WriteText(path, ClassFile("version=\"2.0\"", c.students));
        auto said = fnd::Diag::capture();
        CClassModelDocument doc;
        ASSERT_EQ(doc.LoadStoredFile(path), StoredRead::kWhole);
        EXPECT_EQ(Name(Members(doc)[0].defaultName), c.kept);
        ASSERT_EQ(said.count(fnd::DiagLevel::Warning), c.warning ? 1u : 0u);
        if (!c.warning) continue;
        EXPECT_TRUE(said.contains("files", "\"" + path + "\"")) << said.entries()[0].text;
        EXPECT_TRUE(said.contains("files", c.warning)) << said.entries()[0].text;
    }
}

// A member's name fills its 32 units as a student's record does; a group's keeps its terminator.
TEST(ClassModel, LongNamesAreCutToTheirFields) {
    ScratchFolder folder;
    const std::string longName(40, 'n');
    doctest::WriteText(
        folder / "x.cls",
        ClassFile("version=\"2.0\"", "<student><name>" + longName + "</name></student>",
                  "<groups><group id=\"1\" name=\"" + longName + "\" /></groups>"));
    CClassModelDocument doc;
    ASSERT_EQ(doc.LoadFile(folder / "x.cls"), 1);
    EXPECT_EQ(Name(Members(doc)[0].defaultName), std::string(32, 'n'));
    std::vector<GROUPINFO> groups;
    doc.GetGroups(groups);
    EXPECT_EQ(MemberNameToUtf8(groups[0].name), std::string(31, 'n'));
}

}  // namespace
