// What the choosers and exports may offer from a documents folder holding the console's own
// files, the signed-in teacher's folder, another teacher's and one an account left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibTeacherFrame/ExportFile.h"
#include "Library/LibTeacherFrame/TeacherDocuments.h"
#include "tests/LibTeacherFrame/documents/DocumentTestSupport.h"

namespace {

namespace fs = std::filesystem;

class TeacherDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"config.xml",
                                 "loginAccount.xml",
                                 "ProcCheck.ini",
                                 "FileCollectionDB/020000000001/FileCollectDB",
                                 "download/box-teacher/handout.pdf",
                                 "temp/preview.pdf",
                                 "classroom-teacher.log",
                                 "classroom-demo.log",
                                 "account.txt",
                                 "account.key",
                                 "config.xml.tmp-a1b2c3",
                                 "Ms Smith/Class Data/7A.cls",
                                 "Ms Smith/FileCastDB",
                                 "Ms Smith/FileCastDB-journal",
                                 "Ms Smith/AppPolicy/list",
                                 "Ms Smith/WebPolicy/list",
                                 "Ms Smith/Message History/HistoryMessage.txt",
                                 "Ms Smith/Received Files/7A/work.txt",
                                 "Ms Smith/WhiteBoard/1.wbf",
                                 "Ms Smith/Received Files/7A/.upload-00aa-11bb.part",
                                 "Ms Smith/Recorded Files/.lesson.mp4~part-1",
                                 "Ms Smith/notes.txt",
                                 "download/box-teacher/.handout.pdf~part-2",
                                 ".hidden.txt",
                                 "Physics/.essay.txt.upload-3",
                                 "Mr Jones/Received Files/secret.txt",
                                 "Left Behind/Class Data/8B.cls",
                                 "Left Behind/notes.txt",
                                 "Worksheet.txt",
                                 "Physics/notes.txt",
                                 "Physics/config.xml"}) {
            fs::create_directories(fs::path(m_docs / file).parent_path());
            std::ofstream(m_docs / file) << "x";
        }
        fs::create_directories(m_docs / "Ms Smith/Recorded Files");
        fs::create_directory_symlink(m_docs.Path() + "/Mr Jones", m_docs / "Physics/jones");
        fs::create_symlink(m_docs.Path() + "/account.key", m_docs / "key link");
        fs::create_symlink(m_docs.Path() + "/Worksheet.txt", m_docs / "Physics/sheet link");
        fs::create_symlink("/etc/hostname", m_docs / "outside");
    }

    TeacherDocuments Signed(const std::string& teacher) const {
        return TeacherDocuments(m_docs.Path(), teacher, {"Ms Smith", "Mr Jones"});
    }

    doctest::ScratchFolder m_docs;
};

TEST_F(TeacherDocumentsTest, OnlyTheSignedInTeachersDocumentsAreOffered) {
    enum Expect { kNever, kOpenOnly, kOffered };
    const struct {
        const char* path;
        Expect expect;
    } cases[] = {
        {"", kOpenOnly},
        {"config.xml", kNever},
        {"loginAccount.xml", kNever},
        {"ProcCheck.ini", kNever},
        {"FileCollectionDB", kNever},
        {"FileCollectionDB/020000000001/FileCollectDB", kNever},
        {"download", kNever},
        {"download/box-teacher/handout.pdf", kOffered},  // a copy the teacher took
        {"temp/preview.pdf", kNever},
        {"classroom-teacher.log", kNever},
        {"classroom-demo.log", kNever},
        {"account.txt", kNever},
        {"account.key", kNever},
        {"config.xml.tmp-a1b2c3", kNever},
        {"Ms Smith", kOpenOnly},
        {"Ms Smith/Class Data", kNever},
        {"Ms Smith/Class Data/7A.cls", kNever},
        {"Ms Smith/FileCastDB", kNever},
        {"Ms Smith/FileCastDB-journal", kNever},
        {"Ms Smith/AppPolicy/list", kNever},
        {"Ms Smith/WebPolicy", kNever},
        {"Ms Smith/Message History/HistoryMessage.txt", kNever},
        {"Ms Smith/Received Files/7A/work.txt", kOffered},
        {"Ms Smith/Recorded Files", kOffered},
        {"Ms Smith/WhiteBoard/1.wbf", kNever},
        // Partials of cut transfers and other hidden names, wherever they lie, and in her
        // account's folder anything but her received and recorded files.
        {"Ms Smith/Received Files/7A/.upload-00aa-11bb.part", kNever},
        {"Ms Smith/Recorded Files/.lesson.mp4~part-1", kNever},
        {"Ms Smith/notes.txt", kNever},
        {"Ms Smith/new name.txt", kNever},
        {"download/box-teacher/.handout.pdf~part-2", kNever},
        {".hidden.txt", kNever},
        {"Physics/.essay.txt.upload-3", kNever},
        {"Mr Jones", kNever},
        {"Mr Jones/Received Files/secret.txt", kNever},
        {"Left Behind", kNever},
        {"Left Behind/notes.txt", kNever},
        {"Worksheet.txt", kOffered},
        {"Physics", kOffered},
        {"Physics/notes.txt", kOffered},
        {"Physics/config.xml", kOffered},  // the teacher's own file of that name
        {"Physics/jones", kNever},         // a link into another teacher's folder
        {"Physics/jones/Received Files/secret.txt", kNever},
        {"Physics/sheet link", kOffered},  // a link to one of her documents
        {"key link", kNever},
        {"outside", kNever},
        {"new name.txt", kOffered},  // not there yet: an export may make it
        {"Physics/../account.txt", kNever},
        {"./Worksheet.txt", kNever},
    };
    const TeacherDocuments documents = Signed("Ms Smith");
    for (const auto& c : cases) {
        const std::string path = *c.path ? m_docs / c.path : m_docs.Path();
        EXPECT_EQ(documents.offers(path), c.expect == kOffered) << c.path;
        EXPECT_EQ(documents.opens(path), c.expect != kNever) << c.path;
    }
    EXPECT_FALSE(documents.offers("/etc/hostname"));
    EXPECT_FALSE(documents.opens(m_docs.Path() + "-other/x"));
}

TEST_F(TeacherDocumentsTest, BeforeALoginNoAccountFolderIsOffered) {
    const TeacherDocuments nobody = Signed("");
    for (const char* path : {"Ms Smith", "Ms Smith/Received Files/7A/work.txt", "Mr Jones"})
        EXPECT_FALSE(nobody.opens(m_docs / path)) << path;
    EXPECT_TRUE(nobody.offers(m_docs / "Worksheet.txt"));
    // The other teacher signed in sees her folder and never Ms Smith's.
    const TeacherDocuments jones = Signed("Mr Jones");
    EXPECT_TRUE(jones.offers(m_docs / "Mr Jones/Received Files/secret.txt"));
    EXPECT_FALSE(jones.opens(m_docs / "Ms Smith"));
    EXPECT_FALSE(TeacherDocuments("", "Ms Smith", {}).opens("/"));
}

// An export writes through a temporary renamed into place: it never replaces a file unasked,
// never writes through or over a link or a folder, and a failed one leaves the old file whole.
TEST_F(TeacherDocumentsTest, AnExportReplacesOnlyAPlainFileItWasAllowedTo) {
    const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
    const auto written = [&](const char* name, ExistingFile existing) {
        return WriteExportFile(m_docs / name, bytes, existing, 0600);
    };
    EXPECT_EQ(written("fresh.txt", ExistingFile::kKeep), ExportOutcome::kWritten);
    EXPECT_EQ(doctest::ReadBytes(m_docs / "fresh.txt"), bytes);
    EXPECT_EQ(written("Worksheet.txt", ExistingFile::kKeep), ExportOutcome::kExists);
    EXPECT_EQ(doctest::ReadBytes(m_docs / "Worksheet.txt"), std::vector<uint8_t>{'x'});
    EXPECT_EQ(written("key link", ExistingFile::kReplace), ExportOutcome::kNotAFile);
    EXPECT_EQ(written("Physics", ExistingFile::kReplace), ExportOutcome::kNotAFile);
    EXPECT_EQ(doctest::ReadBytes(m_docs / "account.key"), std::vector<uint8_t>{'x'});
    EXPECT_TRUE(fs::is_symlink(m_docs / "key link"));
    EXPECT_EQ(written("missing/x.txt", ExistingFile::kKeep), ExportOutcome::kFailed);
    EXPECT_EQ(written("Worksheet.txt", ExistingFile::kReplace), ExportOutcome::kWritten);
    EXPECT_EQ(doctest::ReadBytes(m_docs / "Worksheet.txt"), bytes);
    for (const auto& entry : fs::recursive_directory_iterator(m_docs.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".txt.tmp-"), std::string::npos)
            << entry.path() << " left behind";
}

}  // namespace
